#pragma once
// Android's web view: the platform's WebView, run by the engine's Java plugin
// "com.lorra.engine.WebViewPlugin" through the bridge. Its events are the helper protocol's
// lines, collected by the plugin and taken once a frame.

#ifdef __ANDROID__

#include "engine/platform/AndroidBridge.h"
#include "engine/web/WebView.h"

#include <memory>

namespace engine {

class AndroidWebView : public WebViewBackend {
public:
    explicit AndroidWebView(std::shared_ptr<AndroidBridge> bridge);

    void Open(const WebViewOptions& options) override;
    void Load(const std::string& url) override;
    void RunScript(int scriptId, const std::string& script) override;
    void SetFrame(int x, int y, int width, int height) override;
    void SetVisible(bool visible) override;
    void Close() override;
    std::vector<WebViewEvent> TakeEvents() override;

private:
    // Runs one plugin call; a failure ends the view with a Failed event.
    template <class F>
    void Guarded(F&& call);

    std::shared_ptr<AndroidBridge> bridge_;
    std::shared_ptr<AndroidPlugin> plugin_;
    bool failed_ = false;
    std::vector<WebViewEvent> events_;
};

} // namespace engine

#endif
