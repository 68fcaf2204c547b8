#pragma once
// A web view for tests: a tiny browser over the engine's HTTP client. It fetches pages, reads
// their title, body, links and forms (inputs, hidden fields, submit buttons, GET and POST), and
// reports every redirect as a navigation of its own. It runs no page scripts; RunScript knows
// only the few expressions a client asks of a page (see RunScript). Tests drive it as a user
// would: Fill, Submit, Follow, PressBack.

#include "engine/web/WebView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class HttpTransfer;
class HttpResult;
struct HttpRequest;

class SimulatedWebView : public WebViewBackend {
public:
    struct Field {
        std::string name;
        std::string value;
        std::string type; // "text", "hidden", "password", "submit", …
    };
    struct Form {
        std::string method = "GET"; // upper case
        std::string action;         // absolute
        std::vector<Field> fields;  // inputs and textareas, in page order
        std::vector<Field> buttons; // submit buttons and inputs, in page order
    };

    SimulatedWebView();
    ~SimulatedWebView() override;

    // New views are simulated ones until Uninstall (which puts the platform's back).
    static void Install();
    static void Uninstall();
    // The newest simulated view still alive, or none.
    static SimulatedWebView* Current();

    void Open(const WebViewOptions& options) override;
    void Load(const std::string& url) override;
    // Knows "document.body.innerHTML", "document.documentElement.outerHTML",
    // "document.title", "location.href" / "window.location.href" and "window.close()";
    // anything else fails.
    void RunScript(int scriptId, const std::string& script) override;
    void SetFrame(int x, int y, int width, int height) override;
    void SetVisible(bool visible) override;
    void Close() override;
    std::vector<WebViewEvent> TakeEvents() override;

    // The page on show.
    const std::string& url() const { return url_; }
    const std::string& html() const { return html_; }
    std::string title() const;
    std::string body() const;
    const std::vector<Form>& forms() const { return forms_; }
    long status() const { return status_; }
    bool loading() const { return transfer_ != nullptr; }
    bool isOpen() const { return open_; }
    bool visible() const { return visible_; }
    const WebViewOptions& frame() const { return frame_; }

    // Sets the field `name` of the first form that has it; false when no form has it.
    bool Fill(std::string_view name, std::string value);
    // Submits the form holding the button named `button` (or with that label), or the first
    // form when `button` is empty; false when there is no such form.
    bool Submit(std::string_view button = {});
    // Submits the form at `index` of forms() with its first button; false when there is none.
    bool SubmitForm(size_t index);
    // Follows the first link whose text or address contains `text`; false when there is none.
    bool Follow(std::string_view text);
    // What the user and the page can do besides.
    void PressBack();
    void RequestClose();
    void SendMessage(std::string text);

private:
    void Navigate(HttpRequest request);
    void Send(const Form& form, const Field* pressed);
    void Arrived(const HttpResult& result);
    void Push(WebViewEvent event);

    bool open_ = false;
    bool visible_ = true;
    WebViewOptions frame_;
    std::string url_;
    std::string html_;
    long status_ = 0;
    std::vector<Form> forms_;
    std::shared_ptr<HttpTransfer> transfer_;
    std::unique_ptr<HttpRequest> pending_; // the request in flight, for redirects
    int redirects_ = 0;
    std::vector<WebViewEvent> events_;
    std::shared_ptr<bool> alive_;
};

} // namespace engine
