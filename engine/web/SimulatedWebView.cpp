/*
 * Stands in for a real browser: it fetches pages through HttpClient, scans their markup for forms,
 * links and titles, and queues the same events a platform view would. Load, Follow and the form
 * submits all end in Navigate, which sends one request; Arrived takes the answer, stores cookies,
 * and either navigates again for a redirect or replaces the current page and its forms. The
 * request in flight is kept in pending_, since the answer has to be read against the address and
 * method that were sent. Views keep their own page, but share one cookie jar and a list of living
 * views through which Current finds the newest.
 */
#include "engine/web/SimulatedWebView.h"

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/PercentEncoding.h"
#include "engine/ui/CodePoints.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {

// Plain pointers in order of construction, owned elsewhere; the constructor adds a view and the
// destructor takes it out.
std::vector<SimulatedWebView*>& Alive() {
    static std::vector<SimulatedWebView*> views;
    return views;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for the negative values that plain
    // char can give for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Decodes in one pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;" and
// not a bare less-than sign. Anything that is not a known entity is copied as it stands.
std::string DecodeEntities(std::string_view s) {
    static const std::map<std::string, std::string, std::less<>> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t semi = s[i] == '&' ? s.find(';', i) : std::string_view::npos;
        // The semicolon must come within ten characters of the ampersand; otherwise, as in "AT&T"
        // followed by a distant semicolon, the ampersand is ordinary text.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += s[i];
            continue;
        }
        std::string_view name = s.substr(i + 1, semi - i - 1);
        if (auto it = named.find(name); it != named.end()) {
            out += it->second;
        } else if (name.size() > 1 && name[0] == '#') {
            // "&#8217;" is read in base 10 and "&#x2019;" in base 16; both give code point 8217.
            const bool hex = name[1] == 'x' || name[1] == 'X';
            unsigned long cp =
                std::strtoul(std::string(name.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
            // A number outside Unicode or a lone surrogate reads as the replacement character.
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD;
            out += ui::CodePoints::Encode(static_cast<char32_t>(cp));
        } else {
            out += s[i];
            continue;
        }
        // Jumps to the semicolon, and the loop's own step moves past it.
        i = semi;
    }
    return out;
}

// One tag of a page: its lower-case name ("/form" for a closing tag) and attributes.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attrs;
    // begin is at the opening bracket and end just past the closing one, so the text after a tag
    // starts at end.
    size_t begin = 0, end = 0; // the tag's own text
    std::string attr(const std::string& key) const {
        auto it = attrs.find(key);
        return it == attrs.end() ? std::string() : it->second;
    }
    bool has(const std::string& key) const { return attrs.count(key) != 0; }
};

// A forgiving scan, not a full parser: it lists tags in page order without checking nesting. An
// input tag with name=user and a bare checked gives the attributes name "user" and checked "",
// which is why callers test bare attributes with has().
std::vector<Tag> Tags(const std::string& html) {
    std::vector<Tag> tags;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string::npos) {
        if (html.compare(i, 4, "<!--") == 0) {
            size_t close = html.find("-->", i);
            // A comment that is never closed swallows the rest of the page.
            i = close == std::string::npos ? html.size() : close + 3;
            continue;
        }
        Tag tag;
        tag.begin = i;
        size_t p = i + 1;
        size_t nameStart = p;
        // The slash stays in the name, since nameStart lies before it; closing tags are thus found
        // as "/form" or "/a".
        if (p < html.size() && html[p] == '/') ++p;
        while (p < html.size() &&
               (std::isalnum(static_cast<unsigned char>(html[p])) || html[p] == '!'))
            ++p;
        tag.name = Lower(std::string_view(html).substr(nameStart, p - nameStart));
        while (p < html.size() && html[p] != '>') {
            // Slashes between attributes are skipped, so a self-closing tag reads like an open
            // one.
            if (std::isspace(static_cast<unsigned char>(html[p])) || html[p] == '/') {
                ++p;
                continue;
            }
            size_t keyStart = p;
            while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) &&
                   html[p] != '=' && html[p] != '>' && html[p] != '/')
                ++p;
            std::string key = Lower(std::string_view(html).substr(keyStart, p - keyStart));
            std::string value;
            if (p < html.size() && html[p] == '=') {
                ++p;
                if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
                    char quote = html[p++];
                    // Looks for the matching quote alone, so a quoted value may hold spaces,
                    // slashes and closing brackets.
                    size_t close = html.find(quote, p);
                    if (close == std::string::npos) close = html.size();
                    value = html.substr(p, close - p);
                    p = std::min(close + 1, html.size());
                } else {
                    size_t valueStart = p;
                    // A slash does not end an unquoted value, or an address such as /a/b would be
                    // cut at its first character.
                    while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) &&
                           html[p] != '>')
                        ++p;
                    value = html.substr(valueStart, p - valueStart);
                }
            }
            // emplace keeps the first of two attributes with the same name, as HTML does. An empty
            // key comes from a stray equals sign, whose value has been read past and is dropped.
            if (!key.empty()) tag.attrs.emplace(key, DecodeEntities(value));
        }
        // The min covers a page that ends inside a tag.
        tag.end = std::min(p + 1, html.size());
        i = tag.end;
        // A bracket with no name after it, as in "a < b", yields no tag.
        if (!tag.name.empty()) tags.push_back(std::move(tag));
    }
    return tags;
}

// The text between a tag and the next tag named `closing`, without markup.
std::string TextUntil(const std::string& html, const std::vector<Tag>& tags, size_t index,
                      const std::string& closing) {
    // Without a closing tag the text runs to the end of the page.
    size_t from = tags[index].end, to = html.size();
    for (size_t k = index + 1; k < tags.size(); ++k)
        if (tags[k].name == closing) {
            to = tags[k].begin;
            break;
        }
    std::string text;
    bool inTag = false;
    for (size_t i = from; i < to; ++i) {
        if (html[i] == '<')
            inTag = true;
        else if (html[i] == '>')
            inTag = false;
        else if (!inTag)
            text += html[i];
    }
    // Decoded after the markup is removed; the other way round, an escaped bracket in the text
    // would be taken for a tag.
    std::string decoded = DecodeEntities(text);
    auto first = decoded.find_first_not_of(" \t\r\n");
    auto last = decoded.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : decoded.substr(first, last - first + 1);
}

// Scheme, host and port, without a trailing slash; empty if there is no scheme. With no slash,
// query or fragment after the host, substr takes the whole address.
std::string Origin(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    size_t slash = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, slash);
}

// The key of the cookie jar: lower-cased, and with the port if the address has one.
std::string Host(const std::string& url) {
    std::string origin = Origin(url);
    size_t scheme = origin.find("://");
    return scheme == std::string::npos ? std::string() : Lower(origin.substr(scheme + 3));
}

struct Link {
    std::string href;
    std::string text;
};

} // namespace

// An address of a page, made absolute against the page's own.
std::string ResolveAddress(const std::string& base, const std::string& ref) {
    // An empty reference means the page itself, query included; a form with no action submits
    // there.
    if (ref.empty()) return base.substr(0, base.find('#'));
    // The scheme mark has to come before any slash, query or fragment, so a reference like
    // go?next= followed by a full address is still relative.
    if (ref.find("://") != std::string::npos && ref.find("://") < ref.find_first_of("/?#"))
        return ref;
    // Any other scheme ("javascript:", "mailto:", "fbconnect:") is its own address.
    size_t colon = ref.find(':');
    if (colon != std::string::npos && colon < ref.find_first_of("/?#") &&
        std::all_of(ref.begin(), ref.begin() + static_cast<long>(colon), [](unsigned char c) {
            return std::isalpha(c) || c == '+' || c == '-' || c == '.';
        }))
        return ref;
    // Two leading slashes name another host; just the scheme and its colon are taken from the
    // base.
    if (ref.rfind("//", 0) == 0) return base.substr(0, base.find("://") + 1) + ref;
    const std::string origin = Origin(base);
    if (ref[0] == '/') return origin + ref;
    std::string path = base.substr(origin.size());
    path = path.substr(0, path.find('#'));
    // A lone fragment keeps the page's path and query, whereas a lone query, two lines down,
    // replaces the old query.
    if (ref[0] == '#') return origin + path + ref;
    path = path.substr(0, path.find('?'));
    if (ref[0] == '?') return origin + (path.empty() ? "/" : path) + ref;
    size_t lastSlash = path.rfind('/');
    // From /a/b/page the directory is /a/b/, so "../c?x=1" joins to /a/b/../c?x=1 and the loop
    // below folds it to /a/c?x=1.
    std::string dir = lastSlash == std::string::npos ? "/" : path.substr(0, lastSlash + 1);
    std::string joined = dir + ref;
    // Drop "./" and fold "../" so that the server sees the path a browser would send.
    std::vector<std::string> parts;
    size_t queryAt = joined.find_first_of("?#");
    // Query and fragment are set aside first, so dots and slashes inside them are left alone.
    std::string tail = queryAt == std::string::npos ? "" : joined.substr(queryAt);
    std::string pathOnly = joined.substr(0, queryAt);
    size_t start = 1;
    // The test is <= so that a path ending in a slash gives one last empty part, which puts that
    // slash back: /a/b/ stays /a/b/.
    while (start <= pathOnly.size()) {
        size_t next = pathOnly.find('/', start);
        std::string part =
            pathOnly.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (part == "..") {
            // Going up from the root stays at the root.
            if (!parts.empty()) parts.pop_back();
        } else if (part != ".") {
            parts.push_back(part);
        }
        if (next == std::string::npos) break;
        start = next + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    if (out.empty()) out = "/";
    return origin + out + tail;
}

namespace {

// Host, then cookie name, then value. A cookie set again under the same name replaces the old
// value.
struct Cookies {
    std::map<std::string, std::map<std::string, std::string>> byHost;
};

// Shared by all simulated views, so a login made in one view holds in the next until Uninstall
// clears it.
Cookies& Jar() {
    static Cookies jar;
    return jar;
}

} // namespace

// The flag in alive_ is what a transfer callback checks before it touches this view.
SimulatedWebView::SimulatedWebView() : alive_(std::make_shared<bool>(true)) {
    Alive().push_back(this);
}

SimulatedWebView::~SimulatedWebView() {
    *alive_ = false;
    auto& views = Alive();
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void SimulatedWebView::Install() {
    WebView::InstallBackendFactory([] { return std::make_unique<SimulatedWebView>(); });
}

void SimulatedWebView::Uninstall() {
    // The empty factory takes the simulated views out of use; clearing the jar keeps one session's
    // logins from reaching the next.
    WebView::InstallBackendFactory({});
    Jar().byHost.clear();
}

// The most recently made view that still exists, or null.
SimulatedWebView* SimulatedWebView::Current() {
    return Alive().empty() ? nullptr : Alive().back();
}

void SimulatedWebView::Open(const WebViewOptions& options) {
    open_ = true;
    frame_ = options;
}

void SimulatedWebView::Push(WebViewEvent event) {
    events_.push_back(std::move(event));
}

void SimulatedWebView::Load(const std::string& url) {
    HttpRequest request;
    request.url = url;
    redirects_ = 0;
    Navigate(std::move(request));
}

// One hop of a navigation. The Navigation event is queued before any check, so the owner also sees
// addresses that will not be loaded. Nothing happens before Open or after Close.
void SimulatedWebView::Navigate(HttpRequest request) {
    if (!open_) return;
    Push({WebViewEvent::Kind::Navigation, request.url, {}, 0});
    if (!WebView::IsWebAddress(request.url)) {
        Push({WebViewEvent::Kind::Failed, request.url, "Only http and https addresses are loaded",
              0});
        return;
    }
    HttpClient* client = HttpClient::Current();
    if (!client) {
        Push({WebViewEvent::Kind::Failed, request.url, "No HTTP client to load the page with", 0});
        return;
    }
    // Redirects are followed by Arrived instead, so that each hop shows as a Navigation event and
    // carries the cookies of its own host.
    request.followRedirects = false;
    const auto& cookies = Jar().byHost[Host(request.url)];
    if (!cookies.empty()) {
        std::string header;
        // Joins the pairs in name order, as in "a=1; b=2".
        for (const auto& [name, value] : cookies)
            header += (header.empty() ? "" : "; ") + name + "=" + value;
        request.headers.emplace_back("Cookie", header);
    }
    // Copied before the request is moved into Send; Arrived needs it to resolve and plan a
    // redirect.
    pending_ = std::make_unique<HttpRequest>(request);
    std::weak_ptr<bool> alive = alive_;
    transfer_ = client->Send(std::move(request), [this, alive](const HttpResult& result) {
        // The view may be destroyed while the request is under way; without this test `this` would
        // dangle.
        if (alive.expired() || !*alive.lock()) return;
        Arrived(result);
    });
}

void SimulatedWebView::Arrived(const HttpResult& result) {
    transfer_.reset();
    if (!open_ || !pending_) return;
    // Taken out first because a redirect below calls Navigate, which fills pending_ again.
    HttpRequest request = std::move(*pending_);
    pending_.reset();
    // Done before the redirect is handled, since login pages commonly set their cookie on the
    // redirecting answer.
    for (const auto& [name, value] : result.headers()) {
        if (Lower(name) != "set-cookie") continue;
        // Keeps the pair and drops the attributes: "sid=abc; Path=/" stores sid with value abc.
        // Splitting at the first equals sign lets the value contain more of them.
        std::string pair = value.substr(0, value.find(';'));
        size_t eq = pair.find('=');
        if (eq != std::string::npos)
            Jar().byHost[Host(request.url)][pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    const long s = result.status();
    if (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) {
        std::string location = result.header("Location");
        if (!location.empty()) {
            // Ten hops are followed and the eleventh fails. Load and Send reset the count,
            // Navigate does not, so it spans the whole chain.
            if (++redirects_ > 10) {
                Push({WebViewEvent::Kind::Failed, request.url, "Too many redirects", 0});
                return;
            }
            std::string target = ResolveAddress(request.url, location);
            if (!WebView::IsWebAddress(target)) {
                // The view goes there, as a browser's would, but loads nothing of another scheme.
                Push({WebViewEvent::Kind::Navigation, target, {}, 0});
                Push({WebViewEvent::Kind::Failed, target,
                      "Only http and https addresses are loaded", 0});
                return;
            }
            // Settles the request for the next hop, or gives a refusal text in place of one.
            RedirectPlan plan = PlanRedirect(request, s, target);
            if (!plan.next) {
                Push({WebViewEvent::Kind::Failed, target, plan.refusal, 0});
                return;
            }
            // Navigate adds the Cookie header for the new host; the old one left in place would
            // send this host's cookies there.
            plan.next->headers.erase(
                std::remove_if(plan.next->headers.begin(), plan.next->headers.end(),
                               [](const auto& h) { return Lower(h.first) == "cookie"; }),
                plan.next->headers.end());
            Navigate(std::move(*plan.next));
            return;
        }
    }
    if (result.hasError() && s < 400) {
        // No page at all (no connection, a bad certificate): the view has nothing to show.
        Push({WebViewEvent::Kind::Failed, request.url, result.error(), 0});
        return;
    }
    // An error status still brings a page, which a browser shows.
    url_ = request.url;
    html_ = result.text();
    status_ = s;
    forms_.clear();
    const std::vector<Tag> tags = Tags(html_);
    Form* form = nullptr;
    for (size_t k = 0; k < tags.size(); ++k) {
        const Tag& tag = tags[k];
        if (tag.name == "form") {
            Form f;
            f.method = Lower(tag.attr("method")) == "post" ? "POST" : "GET";
            // Resolved now, against the page the form came from.
            f.action = ResolveAddress(url_, tag.attr("action"));
            forms_.push_back(std::move(f));
            // Taken again after each push_back, because growing the list may move the forms
            // already in it.
            form = &forms_.back();
        } else if (tag.name == "/form") {
            // Controls outside a form are ignored, as there is nothing to submit them with.
            form = nullptr;
        } else if (form && (tag.name == "input" || tag.name == "textarea" || tag.name == "button" ||
                            tag.name == "select")) {
            std::string type = Lower(tag.attr("type"));
            if (tag.name == "button") {
                // A button element without a type submits, as in HTML. One without a value takes
                // its label, so Submit can find it by the text on the page.
                if (type.empty()) type = "submit";
                if (type == "submit")
                    form->buttons.push_back({tag.attr("name"),
                                             tag.has("value")
                                                 ? tag.attr("value")
                                                 : TextUntil(html_, tags, k, "/button"),
                                             "submit"});
                continue;
            }
            if (tag.name == "textarea") {
                form->fields.push_back(
                    {tag.attr("name"), TextUntil(html_, tags, k, "/textarea"), "textarea"});
                continue;
            }
            if (tag.name == "select") {
                // An option is taken while the value is still empty, and one marked selected
                // replaces it. For options 1, 2 (selected) and 3 the value goes from "1" to "2"
                // and stays.
                std::string value;
                for (size_t o = k + 1; o < tags.size() && tags[o].name != "/select"; ++o)
                    if (tags[o].name == "option" && (value.empty() || tags[o].has("selected")))
                        value = tags[o].has("value") ? tags[o].attr("value")
                                                     : TextUntil(html_, tags, o, "/option");
                form->fields.push_back({tag.attr("name"), value, "select"});
                continue;
            }
            if (type.empty()) type = "text";
            if (type == "submit" || type == "image") {
                form->buttons.push_back({tag.attr("name"), tag.attr("value"), type});
            } else if (type == "checkbox" || type == "radio") {
                // Unchecked boxes are left out, as a browser would not send them, so Fill cannot
                // find them either.
                if (tag.has("checked"))
                    form->fields.push_back(
                        {tag.attr("name"), tag.has("value") ? tag.attr("value") : "on", type});
            } else if (type != "button" && type != "reset" && type != "file") {
                form->fields.push_back({tag.attr("name"), tag.attr("value"), type});
            }
        }
    }
    const std::string pageTitle = title();
    // Queued after the forms are built, so whoever reacts to Loaded can fill and submit at once.
    Push({WebViewEvent::Kind::Title, url_, pageTitle, 0});
    Push({WebViewEvent::Kind::Loaded, url_, pageTitle, 0});
}

std::string SimulatedWebView::title() const {
    const std::vector<Tag> tags = Tags(html_);
    for (size_t k = 0; k < tags.size(); ++k)
        if (tags[k].name == "title") return TextUntil(html_, tags, k, "/title");
    return {};
}

std::string SimulatedWebView::body() const {
    const std::vector<Tag> tags = Tags(html_);
    for (size_t k = 0; k < tags.size(); ++k) {
        if (tags[k].name != "body") continue;
        size_t to = html_.size();
        // There is no break, so the last closing tag counts. With none the body runs to the end of
        // the page, and a page without a body tag is returned whole.
        for (size_t e = k + 1; e < tags.size(); ++e)
            if (tags[e].name == "/body") to = tags[e].begin;
        return html_.substr(tags[k].end, to - tags[k].end);
    }
    return html_;
}

// Runs no script: it compares the trimmed text with a few known expressions. " document.title ; "
// loses its outer spaces and semicolon and matches. Each call queues one result or failure under
// its scriptId.
void SimulatedWebView::RunScript(int scriptId, const std::string& script) {
    std::string s = script;
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';'))
        s.pop_back();
    s.erase(0, s.find_first_not_of(" \t\r\n"));
    if (s == "document.body.innerHTML") {
        Push({WebViewEvent::Kind::ScriptResult, url_, body(), scriptId});
    } else if (s == "document.documentElement.outerHTML") {
        Push({WebViewEvent::Kind::ScriptResult, url_, html_, scriptId});
    } else if (s == "document.title") {
        Push({WebViewEvent::Kind::ScriptResult, url_, title(), scriptId});
    } else if (s == "location.href" || s == "window.location.href") {
        Push({WebViewEvent::Kind::ScriptResult, url_, url_, scriptId});
    } else if (s == "window.close()") {
        // The result goes first, so the script's caller is answered before the owner hears of the
        // close request.
        Push({WebViewEvent::Kind::ScriptResult, url_, "null", scriptId});
        RequestClose();
    } else {
        Push({WebViewEvent::Kind::ScriptFailed, url_,
              "The simulated web view cannot run this script", scriptId});
    }
}

void SimulatedWebView::SetFrame(int x, int y, int width, int height) {
    frame_.x = x;
    frame_.y = y;
    frame_.width = width;
    frame_.height = height;
}

void SimulatedWebView::SetVisible(bool visible) {
    visible_ = visible;
}

// Clearing open_ also makes Arrived ignore an answer that still comes in.
void SimulatedWebView::Close() {
    open_ = false;
    transfer_.reset();
    pending_.reset();
    events_.clear();
}

std::vector<WebViewEvent> SimulatedWebView::TakeEvents() {
    return std::exchange(events_, {});
}

// Changes the first field of that name in page order, across all forms, and reports false if there
// is none.
bool SimulatedWebView::Fill(std::string_view name, std::string value) {
    for (Form& form : forms_)
        for (Field& field : form.fields)
            if (field.name == name) {
                field.value = std::move(value);
                return true;
            }
    return false;
}

bool SimulatedWebView::Submit(std::string_view button) {
    for (const Form& form : forms_) {
        // No button name means the first form, pressed with its first button if it has one.
        if (button.empty()) {
            Send(form, form.buttons.empty() ? nullptr : &form.buttons.front());
            return true;
        }
        // The button may be given by name or by value; the first match in page order wins.
        for (const Field& b : form.buttons)
            if (b.name == button || b.value == button) {
                Send(form, &b);
                return true;
            }
    }
    return false;
}

bool SimulatedWebView::SubmitForm(size_t index) {
    if (index >= forms_.size()) return false;
    const Form& form = forms_[index];
    Send(form, form.buttons.empty() ? nullptr : &form.buttons.front());
    return true;
}

// Encodes the fields in page order and then the pressed button alone, since a browser sends no
// other button. Field user=ann with button go=Yes gives "user=ann&go=Yes".
void SimulatedWebView::Send(const Form& form, const Field* pressed) {
    std::string data;
    auto add = [&data](const std::string& name, const std::string& value) {
        // Controls without a name are not sent.
        if (name.empty()) return;
        data += (data.empty() ? "" : "&") + FormEncode(name) + "=" + FormEncode(value);
    };
    for (const Field& f : form.fields) add(f.name, f.value);
    if (pressed) add(pressed->name, pressed->value);
    HttpRequest request;
    request.method = form.method;
    if (form.method == "POST") {
        request.url = form.action;
        request.body = data;
        request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    } else {
        // For GET the form data replaces any query of the action: /find?old=1 with q=x becomes
        // /find?q=x. POST leaves the action's query in place.
        request.url = form.action.substr(0, form.action.find_first_of("?#")) + "?" + data;
    }
    redirects_ = 0;
    Navigate(std::move(request));
}

// Follows the first link whose address or visible text contains `text`; an empty text matches the
// first link on the page.
bool SimulatedWebView::Follow(std::string_view text) {
    const std::vector<Tag> tags = Tags(html_);
    for (size_t k = 0; k < tags.size(); ++k) {
        if (tags[k].name != "a" || !tags[k].has("href")) continue;
        const std::string href = tags[k].attr("href");
        if (href.find(text) == std::string::npos &&
            TextUntil(html_, tags, k, "/a").find(text) == std::string::npos)
            continue;
        Load(ResolveAddress(url_, href));
        return true;
    }
    return false;
}

void SimulatedWebView::PressBack() {
    Push({WebViewEvent::Kind::BackKey, url_, {}, 0});
}

// Queues a request and nothing more: the view stays open until its owner calls Close.
void SimulatedWebView::RequestClose() {
    Push({WebViewEvent::Kind::CloseRequested, url_, {}, 0});
}

void SimulatedWebView::SendMessage(std::string text) {
    Push({WebViewEvent::Kind::Message, url_, std::move(text), 0});
}

} // namespace engine
