#pragma once
// An embedded web view: load an address, hear of each navigation, the page title and the end of
// each load, run a script in the page, close. The page lives in a backend: the platform's
// WebView on Android, a helper process on the desktop (no GUI toolkit in our process), a
// simulated browser over our HTTP client in tests. Everything runs on the main thread; events
// are delivered from Tick, which the owner calls once a frame (WebViewComponent does).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct WebViewEvent {
    enum class Kind {
        Navigation,     // the view is going to `url` (a redirect is a navigation of its own)
        Loaded,         // the page at `url` finished loading; `text` is its title
        Title,          // the page's title is now `text`
        ScriptResult,   // the script `scriptId` gave `text` (a string result as is, else JSON)
        ScriptFailed,   // the script `scriptId` threw or could not run; `text` says why
        Failed,         // `url` could not be loaded, or the view died; `text` says why
        BackKey,        // the user pressed the back key inside the view
        CloseRequested, // the page asked to close its window
        Message,        // the page sent the application `text`
    };
    Kind kind = Kind::Navigation;
    std::string url;
    std::string text;
    int scriptId = 0;
};

struct WebViewOptions {
    bool javaScript = true;  // the page's scripts may run
    bool openWindows = true; // and open windows (shown in this view)
    // Where the view sits, in screen pixels; a zero size covers the whole screen.
    int x = 0, y = 0, width = 0, height = 0;
};

// One backend instance is one open view. Members are called on the main thread.
class WebViewBackend {
public:
    virtual ~WebViewBackend() = default;
    // Shows the view with `options`; called once before anything else.
    virtual void Open(const WebViewOptions& options) = 0;
    // `url` is an http or https address (WebView checks it before).
    virtual void Load(const std::string& url) = 0;
    // Runs `script` in the current page; the answer comes as ScriptResult or ScriptFailed.
    virtual void RunScript(int scriptId, const std::string& script) = 0;
    virtual void SetFrame(int x, int y, int width, int height) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Closes the view for good; no event follows.
    virtual void Close() = 0;
    // What happened since the last call, oldest first.
    virtual std::vector<WebViewEvent> TakeEvents() = 0;
};

using WebViewBackendFactory = std::function<std::unique_ptr<WebViewBackend>()>;

class WebView {
public:
    using EventHandler = std::function<void(const WebViewEvent&)>;
    using ScriptHandler = std::function<void(bool ok, const std::string& result)>;

    // A view over the backend installed when it opens (see InstallBackendFactory); a view made
    // over a given backend uses that one for its first opening.
    WebView();
    explicit WebView(std::unique_ptr<WebViewBackend> backend);
    ~WebView(); // closes
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    void Open(const WebViewOptions& options = {});
    // Loads an http or https address. Anything else is refused with a log line and a Failed
    // event, and false is returned.
    bool Load(const std::string& url);
    // Runs `script` in the page; `done` gets the result (ok) or why it failed. Returns its id.
    int RunScript(const std::string& script, ScriptHandler done = {});
    void SetFrame(int x, int y, int width, int height);
    void SetVisible(bool visible);
    // Closes the view; closing a closed view does nothing.
    void Close();
    bool isOpen() const { return open_; }
    const std::string& url() const { return url_; }     // the last navigation
    const std::string& title() const { return title_; } // the current page's title

    // Every event goes here (script answers too, before their own handler).
    void SetEventHandler(EventHandler handler) { onEvent_ = std::move(handler); }
    // Takes the backend's events and delivers them; once a frame.
    void Tick();

    // Which backend a new view gets: the platform's by default (Android's WebView, the desktop
    // helper); tests install the simulated one. An empty factory puts the default back.
    static void InstallBackendFactory(WebViewBackendFactory factory);
    static std::unique_ptr<WebViewBackend> MakeBackend();

    // True for an http or https address with a host.
    static bool IsWebAddress(std::string_view url);

private:
    void Deliver(const WebViewEvent& event, bool logFailure = true);

    std::unique_ptr<WebViewBackend> backend_;
    bool open_ = false;
    int nextScript_ = 1;
    std::string url_;
    std::string title_;
    EventHandler onEvent_;
    std::vector<std::pair<int, ScriptHandler>> pendingScripts_;
};

} // namespace engine
