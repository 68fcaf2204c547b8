#include "engine/web/WebView.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/web/helper/HelperProtocol.h"

#include <algorithm>

namespace engine {

std::unique_ptr<WebViewBackend> MakePlatformWebViewBackend(); // PlatformWebView.cpp

namespace {

WebViewBackendFactory& InstalledFactory() {
    static WebViewBackendFactory factory;
    return factory;
}

} // namespace

WebView::WebView() = default;

WebView::WebView(std::unique_ptr<WebViewBackend> backend) : backend_(std::move(backend)) {}

WebView::~WebView() {
    Close();
}

void WebView::InstallBackendFactory(WebViewBackendFactory factory) {
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<WebViewBackend> WebView::MakeBackend() {
    if (InstalledFactory()) return InstalledFactory()();
    return MakePlatformWebViewBackend();
}

bool WebView::IsWebAddress(std::string_view url) {
    return webhelper::IsWebAddress(url);
}

void WebView::Open(const WebViewOptions& options) {
    if (open_) return;
    if (!backend_) backend_ = MakeBackend();
    if (!backend_) return;
    open_ = true;
    backend_->Open(options);
}

bool WebView::Load(const std::string& url) {
    if (!open_) Open();
    if (!IsWebAddress(url)) {
        // A page may only be what a browser shows: file, javascript and app schemes stay out.
        Log::Warning("Web view: refused to load \"" + WithoutQuery(url) +
                     "\": only http and https addresses are loaded");
        Deliver({WebViewEvent::Kind::Failed, url, "Only http and https addresses are loaded", 0},
                false);
        return false;
    }
    if (!open_) return false;
    backend_->Load(url);
    return true;
}

int WebView::RunScript(const std::string& script, ScriptHandler done) {
    const int id = nextScript_++;
    if (!open_) {
        if (done) done(false, "The web view is closed");
        return id;
    }
    if (done) pendingScripts_.emplace_back(id, std::move(done));
    backend_->RunScript(id, script);
    return id;
}

void WebView::SetFrame(int x, int y, int width, int height) {
    if (open_) backend_->SetFrame(x, y, width, height);
}

void WebView::SetVisible(bool visible) {
    if (open_) backend_->SetVisible(visible);
}

void WebView::Close() {
    if (!open_) return;
    open_ = false;
    backend_->Close();
    backend_.reset();
    // A script still running gets no answer: its page is gone.
    pendingScripts_.clear();
}

void WebView::Tick() {
    if (!open_) return;
    for (const WebViewEvent& event : backend_->TakeEvents()) {
        Deliver(event);
        if (!open_) return; // a handler closed the view; the rest belongs to a dead page
    }
}

void WebView::Deliver(const WebViewEvent& event, bool logFailure) {
    using Kind = WebViewEvent::Kind;
    if (event.kind == Kind::Navigation) url_ = event.url;
    // The title may come after the end of the load (the desktop's browser tells it apart).
    if (event.kind == Kind::Title || (event.kind == Kind::Loaded && !event.text.empty()))
        title_ = event.text;
    if (event.kind == Kind::Failed && logFailure)
        Log::Warning(
            "Web view: " + (event.url.empty() ? std::string("the view") : WithoutQuery(event.url)) +
            " failed: " + event.text);
    ScriptHandler scriptDone;
    if (event.kind == Kind::ScriptResult || event.kind == Kind::ScriptFailed) {
        auto it = std::find_if(pendingScripts_.begin(), pendingScripts_.end(),
                               [&](const auto& p) { return p.first == event.scriptId; });
        if (it != pendingScripts_.end()) {
            scriptDone = std::move(it->second);
            pendingScripts_.erase(it);
        }
    }
    // Copies: a handler may replace the handler or close the view.
    if (EventHandler handler = onEvent_) handler(event);
    if (scriptDone) scriptDone(event.kind == Kind::ScriptResult, event.text);
}

} // namespace engine
