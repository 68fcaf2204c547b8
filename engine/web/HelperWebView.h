#pragma once
// The desktop's web view: the helper program (engine/web/helper) in a child process, spoken to
// over a socket pair with one JSON line per command and event. A helper that cannot start or
// dies ends the view with a Failed event that says why.

#include "engine/web/WebView.h"

#include <sys/types.h>

#include <optional>
#include <string>

namespace engine {

class HelperWebView : public WebViewBackend {
public:
    // The helper program; by default "lorra-webview" beside the running program.
    static void SetHelperPath(std::string path);
    static std::string HelperPath();

    HelperWebView();
    ~HelperWebView() override;

    void Open(const WebViewOptions& options) override;
    void Load(const std::string& url) override;
    void RunScript(int scriptId, const std::string& script) override;
    void SetFrame(int x, int y, int width, int height) override;
    void SetVisible(bool visible) override;
    void Close() override;
    std::vector<WebViewEvent> TakeEvents() override;

    // The helper's process id while it runs, else 0 (for tests that end it).
    pid_t pid() const { return pid_; }

private:
    void Send(const std::string& line);
    void Read();
    void Line(const std::string& line);
    void Died(const std::string& why);
    void Reap(bool wait);

    pid_t pid_ = 0;
    int socket_ = -1;
    bool dead_ = false;
    std::optional<int> exitStatus_; // once reaped
    std::string input_;
    std::string url_;
    std::vector<WebViewEvent> events_;
};

} // namespace engine
