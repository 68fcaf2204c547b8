/*
 * Passes each web view command to a Java plugin by method name and collects the plugin's queued
 * events as text lines. Every command except Close goes through Guarded, which fetches the plugin
 * on first use and turns the first bridge error into one Failed event. After that failed_ blocks
 * further calls, while TakeEvents still delivers what is queued.
 */
#include "engine/web/AndroidWebView.h"

#ifdef __ANDROID__

#include "engine/web/helper/HelperEvents.h"

#include <sstream>
#include <utility>

namespace engine {

namespace {
constexpr const char* kPluginClass = "com.lorra.engine.WebViewPlugin";
}

AndroidWebView::AndroidWebView(std::shared_ptr<AndroidBridge> bridge)
    : bridge_(std::move(bridge)) {}

template <class F>
void AndroidWebView::Guarded(F&& call) {
    if (failed_) return;
    try {
        // Fetched inside the try, so a plugin class that cannot be loaded is reported like a
        // failed call.
        if (!plugin_) plugin_ = bridge_->GetPluginInstance(kPluginClass);
        call(*plugin_);
    } catch (const AndroidBridgeError& e) {
        failed_ = true;
        events_.push_back({WebViewEvent::Kind::Failed,
                           {},
                           std::string("The web view is not available: ") + e.what(),
                           0});
    }
}

void AndroidWebView::Open(const WebViewOptions& o) {
    Guarded([&](AndroidPlugin& p) {
        // The arguments are positional: the Java method must take them in this order, with the
        // numbers as doubles.
        p.Call("open",
               {o.javaScript, o.openWindows, static_cast<double>(o.x), static_cast<double>(o.y),
                static_cast<double>(o.width), static_cast<double>(o.height)});
    });
}

void AndroidWebView::Load(const std::string& url) {
    Guarded([&](AndroidPlugin& p) { p.Call("loadUrl", {url}); });
}

void AndroidWebView::RunScript(int scriptId, const std::string& script) {
    Guarded([&](AndroidPlugin& p) { p.Call("evaluate", {static_cast<double>(scriptId), script}); });
}

void AndroidWebView::SetFrame(int x, int y, int width, int height) {
    Guarded([&](AndroidPlugin& p) {
        p.Call("setFrame", {static_cast<double>(x), static_cast<double>(y),
                            static_cast<double>(width), static_cast<double>(height)});
    });
}

void AndroidWebView::SetVisible(bool visible) {
    Guarded([&](AndroidPlugin& p) { p.Call("setVisible", {visible}); });
}

// Bypasses Guarded, so it neither creates a plugin just to close it nor reports an error. Setting
// failed_ afterwards turns later commands into no-ops, and a closed view cannot be opened again.
void AndroidWebView::Close() {
    if (plugin_ && !failed_) {
        try {
            plugin_->Call("close", {});
        } catch (const AndroidBridgeError&) {
            // Already gone on the Java side: nothing left to close.
        }
    }
    failed_ = true;
    events_.clear();
}

std::vector<WebViewEvent> AndroidWebView::TakeEvents() {
    // The plugin hands over the lines its WebView callbacks queued since the last call.
    std::string lines;
    // If this call fails, lines stays empty and the Failed event queued by Guarded is returned
    // below.
    Guarded([&](AndroidPlugin& p) { lines = p.CallText("takeEvents", {}); });
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        WebViewEvent event;
        // Lines that do not parse as an event are skipped.
        if (webhelper::ReadEvent(line, event)) events_.push_back(std::move(event));
    }
    return std::exchange(events_, {});
}

} // namespace engine

#endif
