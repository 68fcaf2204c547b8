/*
 * Provides Facebook login, dialogs and Graph requests with a web view and the HTTP client, around
 * one shared state object. A dialog call builds an address, OpenDialog loads it, and the view's
 * event handler waits for a navigation to the redirect address. ReadAnswer turns that address into
 * a FacebookResult and FinishDialog closes the view and reports it. A login takes one more step:
 * the Graph must name the user before the token is stored. Init has to come first, and a second
 * dialog is refused while one is pending.
 */
#include "social/facebook/FacebookSdk.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/net/PercentEncoding.h"
#include "engine/web/WebViewComponent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>

namespace {

// Tells ReadAnswer which fields to take from the redirect. Both share dialogs use Share.
enum class DialogKind { Login, Share, Request, Invite };

// dialog, callback and finished describe one dialog and change together. After a login's view has
// closed, dialog is empty but callback stays set until the Graph replies, which keeps other
// dialogs out.
struct SdkState {
    bool initialized = false;
    FacebookSdk::Settings settings;
    FacebookSdk::HideCallback onHide;
    std::optional<FacebookAccessToken> token;
    // The open dialog: its object, what it is for, its answer's receiver and the login's state
    // value (a redirect that does not bring it back is not ours).
    engine::Ref<engine::GameObject> dialog;
    DialogKind kind = DialogKind::Login;
    FacebookSdk::Callback callback;
    std::string loginState;
    bool finished = false;
    // Drops replies of a Reset session.
    std::shared_ptr<int> session = std::make_shared<int>(0);
};

// Built on the first call, so users in other translation units do not depend on the order of
// static initialisation.
SdkState& S() {
    static SdkState state;
    return state;
}

// Wall-clock seconds, because a token's expiry is kept as a Unix time and compared with this.
int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// 24 hexadecimal digits, which need no escaping in an address.
std::string RandomState() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string out;
    for (int i = 0; i < 24; ++i) out.push_back("0123456789abcdef"[digit(device)]);
    return out;
}

// {"a", "b"} becomes "a,b", and an empty list gives "", which DialogAddress then leaves out.
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Empty pieces are skipped: "a,,b" gives "a" and "b", and "" gives nothing. After the last
    // piece start is size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        if (comma > start) out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// The first match wins. A missing name and an empty value both give "", so callers cannot tell
// them apart.
std::string Value(const std::vector<std::pair<std::string, std::string>>& pairs,
                  std::string_view name) {
    for (const auto& [k, v] : pairs)
        if (k == name) return v;
    return {};
}

// The Graph's error message in a reply, or the transport's error.
std::string GraphError(const engine::HttpResult& result) {
    // Parsing without exceptions: a body that is not JSON yields a value that is no object, and
    // the transport's error is used instead.
    auto body = nlohmann::json::parse(result.text(), nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object())
        return body["error"].value("message", std::string("Graph request failed"));
    return result.hasError() ? result.error() : std::string();
}

// The receiver gets false once a dialog is on screen and true when it has ended, also when its
// view never opened.
void Shown(bool shown) {
    if (S().onHide) S().onHide(shown);
}

// Ends the open dialog (once) and hands `result` to its receiver.
void FinishDialog(const FacebookResult& result) {
    SdkState& s = S();
    // The view can report more than one ending, such as a redirect and then a close request; the
    // first one counts.
    if (s.finished) return;
    s.finished = true;
    if (engine::GameObject* object = s.dialog.get()) engine::GameObject::Destroy(object);
    s.dialog = nullptr;
    // Taken out of the state before it is called, so that the receiver may open the next dialog at
    // once; OpenDialog refuses while a callback is still stored.
    FacebookSdk::Callback callback = std::move(s.callback);
    s.callback = nullptr;
    Shown(true);
    if (callback) callback(result);
}

// A dialog's answer: the redirect to our landing address with the result in its query or, for
// a login, its fragment.
void ReadAnswer(const std::string& url) {
    SdkState& s = S();
    // The search starts behind the redirect address, so a "?" within that address is not mistaken
    // for the start of the answer.
    const size_t mark = url.find_first_of("?#", s.settings.redirectUrl.size());
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string raw;
    if (mark != std::string::npos) {
        // A login answers in the fragment; errors come in the query.
        const size_t hash = url.find('#', mark);
        // If the mark is itself the "#", hash equals mark and the length wraps round to npos, so
        // raw becomes the whole fragment.
        raw = url.substr(mark + 1, hash == std::string::npos ? std::string::npos : hash - mark - 1);
        // ParsePairs stops at a "#", so this reads the query alone when there is one. Fragment
        // pairs are appended after it, and Value therefore prefers the query's.
        pairs = FacebookSdk::ParsePairs(url.substr(mark + 1));
        if (hash != std::string::npos && url[mark] == '?')
            for (auto& p : FacebookSdk::ParsePairs(url.substr(hash + 1))) pairs.push_back(p);
    }
    FacebookResult result;
    const std::string errorCode = Value(pairs, "error_code");
    const std::string error = Value(pairs, "error");
    // Reported as cancelled with an empty error text, so receivers can tell it from a failure.
    if (errorCode == "4201" || error == "access_denied") {
        result.cancelled = true;
        FinishDialog(result);
        return;
    }
    if (!errorCode.empty() || !error.empty()) {
        result.error = Value(pairs, "error_message");
        if (result.error.empty()) result.error = Value(pairs, "error_description");
        if (result.error.empty()) result.error = "Facebook error " + errorCode + error;
        FinishDialog(result);
        return;
    }
    switch (s.kind) {
    case DialogKind::Login: {
        const std::string token = Value(pairs, "access_token");
        // A missing state reads as "", which cannot equal the 24 digits LogIn made, so such an
        // answer is refused as well.
        if (token.empty() || Value(pairs, "state") != s.loginState) {
            result.error = "The login did not return a token";
            FinishDialog(result);
            return;
        }
        FacebookAccessToken fresh;
        fresh.tokenString = token;
        fresh.permissions = Split(Value(pairs, "granted_scopes"));
        const std::string expires = Value(pairs, "expires_in");
        // expires_in is a span in seconds: 7200 received at time 1000 gives 8200. Without it the
        // token is taken to last one hour.
        fresh.expiresAtUnix = UnixNow() + (expires.empty() ? 3600 : std::atoll(expires.c_str()));
        // The token names no user: ask the Graph whose it is before it becomes the current one.
        engine::HttpRequest request;
        request.url = s.settings.graphUrl + "/me?fields=id";
        request.headers.emplace_back("Authorization", "Bearer " + token);
        std::weak_ptr<int> session = s.session;
        engine::HttpClient* client = engine::HttpClient::Current();
        // Must stay ahead of the line that sets finished; after that FinishDialog returns at once
        // and the caller would get no answer.
        if (!client) {
            result.error = "No HTTP client";
            FinishDialog(result);
            return;
        }
        // Later events of the closing view now find nothing to finish, while the stored callback
        // waits for the reply below.
        s.finished = true; // the view goes now; the answer follows the Graph reply
        if (engine::GameObject* object = s.dialog.get()) engine::GameObject::Destroy(object);
        s.dialog = nullptr;
        client->Send(std::move(request), [fresh, session](const engine::HttpResult& reply) mutable {
            if (session.expired()) return;
            FacebookResult r;
            auto body = nlohmann::json::parse(reply.text(), nullptr, false);
            // Reading a missing "id" from this non-const object gives null, which fails is_string
            // like an id of another type.
            if (reply.hasError() || !body.is_object() || !body["id"].is_string()) {
                r.error = GraphError(reply);
                if (r.error.empty()) r.error = "The Graph did not name the user";
            } else {
                fresh.userId = body["id"].get<std::string>();
                // The token is stored only here, so IsLoggedIn stays unchanged until the user id
                // is known.
                S().token = fresh;
                r.rawResult = reply.text();
            }
            // The end of FinishDialog done by hand, since finished is already set and that
            // function would do nothing.
            FacebookSdk::Callback callback = std::move(S().callback);
            S().callback = nullptr;
            Shown(true);
            if (callback) callback(r);
        });
        return;
    }
    case DialogKind::Share:
        result.postId = Value(pairs, "post_id");
        break;
    case DialogKind::Request:
        result.requestId = Value(pairs, "request");
        // Recipients come as numbered names: to[0]=12 and to[1]=34 give {"12", "34"}. Names are
        // already decoded, so escaped brackets match too. The invite reward depends on the size of
        // this list.
        for (const auto& [k, v] : pairs)
            if (k.rfind("to[", 0) == 0) result.to.push_back(v);
        break;
    case DialogKind::Invite:
        break;
    }
    result.rawResult = raw;
    FinishDialog(result);
}

// Every refusal is delivered through the callback before this returns, so callers must be ready
// for an answer during their own call.
void OpenDialog(DialogKind kind, const std::string& url, FacebookSdk::Callback callback) {
    SdkState& s = S();
    FacebookResult refusal;
    if (!s.initialized)
        refusal.error = "The Facebook SDK is not initialised";
    else if (s.dialog || s.callback)
        refusal.error = "A Facebook dialog is already open";
    if (!refusal.error.empty()) {
        if (callback) callback(refusal);
        return;
    }
    engine::GameObject* object = engine::GameObject::Create("FacebookDialog");
    // Keeps the dialog and its pending answer alive when the game loads another scene.
    engine::GameObject::DontDestroyOnLoad(object);
    auto* holder = object->AddComponent<engine::WebViewComponent>();
    // The state is filled before the view opens, because the event handler and FinishDialog read
    // it.
    s.dialog = object;
    s.kind = kind;
    s.callback = std::move(callback);
    s.finished = false;
    engine::WebView& view = holder->view();
    view.SetEventHandler([](const engine::WebViewEvent& event) {
        using Kind = engine::WebViewEvent::Kind;
        // The redirect address must end the URL or be followed by "?" or "#". An address that
        // merely begins with it, such as one with a further letter, is treated as an ordinary
        // page.
        const std::string& redirect = S().settings.redirectUrl;
        if (event.kind == Kind::Navigation && event.url.rfind(redirect, 0) == 0 &&
            (event.url.size() == redirect.size() ||
             std::string_view("?#").find(event.url[redirect.size()]) != std::string_view::npos))
            ReadAnswer(event.url);
        else if (event.kind == Kind::BackKey || event.kind == Kind::CloseRequested)
            FinishDialog(FacebookResult{true});
        else if (event.kind == Kind::Failed)
            FinishDialog(
                FacebookResult{false, "The Facebook dialog could not be shown: " + event.text});
    });
    view.Open();
    // Checked before Shown(false), so the game is not told of a dialog that never appeared.
    // FinishDialog also clears the state, which lets a later attempt start.
    if (!view.isOpen()) {
        FinishDialog(FacebookResult{false, "There is no web view for the Facebook dialog"});
        return;
    }
    Shown(false);
    view.Load(url);
}

std::string DialogAddress(std::string_view dialog,
                          std::initializer_list<std::pair<const char*, std::string>> fields) {
    // Values are percent-encoded, so "A&B" travels as "A%26B"; names go in as they are and must
    // need no escaping. Fields with an empty value are left out entirely.
    const SdkState& s = S();
    std::string url = s.settings.dialogUrl + "/" + std::string(dialog) +
                      "?app_id=" + FacebookSdk::Encode(s.settings.appId) +
                      "&display=touch&redirect_uri=" + FacebookSdk::Encode(s.settings.redirectUrl);
    for (const auto& [name, value] : fields)
        if (!value.empty()) url += "&" + std::string(name) + "=" + FacebookSdk::Encode(value);
    // The dialogs know their user by the token (the desktop's view may keep no cookies).
    if (s.token) url += "&access_token=" + FacebookSdk::Encode(s.token->tokenString);
    return url;
}

void LogIn(const std::vector<std::string>& permissions, FacebookSdk::Callback callback) {
    SdkState& s = S();
    s.loginState = RandomState();
    // Built apart from DialogAddress, as the login names the application client_id and sends no
    // current token. response_type=token brings the answer in the fragment, which ReadAnswer also
    // reads.
    std::string url = s.settings.dialogUrl +
                      "/oauth?client_id=" + FacebookSdk::Encode(s.settings.appId) +
                      "&redirect_uri=" + FacebookSdk::Encode(s.settings.redirectUrl) +
                      "&response_type=token&scope=" + FacebookSdk::Encode(Join(permissions)) +
                      "&state=" + s.loginState;
    OpenDialog(DialogKind::Login, url, std::move(callback));
}

} // namespace

bool FacebookAccessToken::HasPermission(std::string_view permission) const {
    // Compares whole names with those granted at login; an empty list grants nothing.
    return std::find(permissions.begin(), permissions.end(), permission) != permissions.end();
}

void FacebookSdk::Init(Settings settings, std::function<void()> onInit, HideCallback onHide) {
    SdkState& s = S();
    s.settings = std::move(settings);
    s.onHide = std::move(onHide);
    // All four settings are needed. onInit runs even when one is missing, so the caller has to ask
    // IsInitialized for the outcome.
    s.initialized = !s.settings.appId.empty() && !s.settings.graphUrl.empty() &&
                    !s.settings.dialogUrl.empty() && !s.settings.redirectUrl.empty();
    if (onInit) onInit();
}

bool FacebookSdk::IsInitialized() {
    return S().initialized;
}

void FacebookSdk::ActivateApp() {
    // Nothing is reported to Facebook about app launches here.
}

const FacebookSdk::Settings& FacebookSdk::settings() {
    return S().settings;
}

bool FacebookSdk::IsLoggedIn() {
    const auto& token = S().token;
    // A token counts up to, but not including, its expiry second. An expired one stays stored;
    // only the answer here changes.
    return token && !token->tokenString.empty() && token->expiresAtUnix > UnixNow();
}

const FacebookAccessToken* FacebookSdk::CurrentAccessToken() {
    // Points into the shared state: LogOut or Reset invalidates it, so use it at once and do not
    // keep it.
    return IsLoggedIn() ? &*S().token : nullptr;
}

void FacebookSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                           Callback callback) {
    // Read and publish logins run the same way; they differ only in the permissions the caller
    // passes.
    LogIn(permissions, std::move(callback));
}

void FacebookSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                              Callback callback) {
    LogIn(permissions, std::move(callback));
}

void FacebookSdk::LogOut() {
    // Forgets the local token only; no request is sent.
    S().token.reset();
}

void FacebookSdk::Api(std::string_view pathAndQuery, Callback callback) {
    SdkState& s = S();
    engine::HttpClient* client = engine::HttpClient::Current();
    if (!s.initialized || !client) {
        if (callback) callback(FacebookResult{false, "The Facebook SDK is not initialised"});
        return;
    }
    engine::HttpRequest request;
    // The path is appended directly and must begin with "/" and be encoded already, as in
    // "/me?fields=id".
    request.url = s.settings.graphUrl + std::string(pathAndQuery);
    if (s.token) request.headers.emplace_back("Authorization", "Bearer " + s.token->tokenString);
    std::weak_ptr<int> session = s.session;
    client->Send(std::move(request), [callback, session](const engine::HttpResult& reply) {
        if (session.expired() || !callback) return;
        FacebookResult r;
        // error is set only when the request itself reports one; the reply's body goes to
        // rawResult either way.
        if (reply.hasError()) r.error = GraphError(reply);
        r.rawResult = reply.text();
        callback(r);
    });
}

void FacebookSdk::ShareLink(std::string_view contentUrl, std::string_view title,
                            std::string_view description, std::string_view photoUrl,
                            Callback callback) {
    OpenDialog(DialogKind::Share,
               DialogAddress("share", {{"href", std::string(contentUrl)},
                                       {"title", std::string(title)},
                                       {"description", std::string(description)},
                                       {"picture", std::string(photoUrl)}}),
               std::move(callback));
}

void FacebookSdk::FeedShare(std::string_view toId, std::string_view link, std::string_view linkName,
                            std::string_view linkCaption, std::string_view linkDescription,
                            std::string_view picture, std::string_view mediaSource,
                            Callback callback) {
    OpenDialog(DialogKind::Share,
               DialogAddress("feed", {{"to", std::string(toId)},
                                      {"link", std::string(link)},
                                      {"name", std::string(linkName)},
                                      {"caption", std::string(linkCaption)},
                                      {"description", std::string(linkDescription)},
                                      {"picture", std::string(picture)},
                                      {"source", std::string(mediaSource)}}),
               std::move(callback));
}

void FacebookSdk::AppRequest(std::string_view message, const std::vector<std::string>& to,
                             std::string_view filters, const std::vector<std::string>& excludeIds,
                             int maxRecipients, std::string_view data, std::string_view title,
                             Callback callback) {
    // An empty list, an empty text or a maxRecipients of 0 or less leaves its field out of the
    // address, so that restriction is not sent.
    OpenDialog(DialogKind::Request,
               DialogAddress("apprequests",
                             {{"message", std::string(message)},
                              {"to", Join(to)},
                              {"filters", std::string(filters)},
                              {"exclude_ids", Join(excludeIds)},
                              {"max_recipients",
                               maxRecipients > 0 ? std::to_string(maxRecipients) : std::string()},
                              {"data", std::string(data)},
                              {"title", std::string(title)}}),
               std::move(callback));
}

void FacebookSdk::AppInvite(std::string_view appLinkUrl, std::string_view previewImageUrl,
                            Callback callback) {
    OpenDialog(DialogKind::Invite,
               DialogAddress("app_invite", {{"app_link_url", std::string(appLinkUrl)},
                                            {"preview_image_url", std::string(previewImageUrl)}}),
               std::move(callback));
}

engine::GameObject* FacebookSdk::DialogObject() {
    // Null without an open dialog, and also while a login waits for the Graph after its view has
    // closed.
    return S().dialog.get();
}

void FacebookSdk::Reset() {
    SdkState& s = S();
    // Destroyed before the state is replaced, because the state holds the only reference kept here
    // to the dialog.
    if (engine::GameObject* object = s.dialog.get()) engine::GameObject::Destroy(object);
    // The fresh state brings a new session and frees the old one, so replies still under way find
    // theirs expired. A pending callback is dropped without being called, and Init is needed
    // again.
    s = SdkState{};
}

std::string FacebookSdk::Encode(std::string_view text) {
    return engine::PercentEncode(text);
}

std::vector<std::pair<std::string, std::string>> FacebookSdk::ParsePairs(std::string_view text) {
    // "+" becomes a space and "%41" becomes "A". An incomplete or invalid escape such as "%4" or
    // "%zz" is kept as it stands.
    auto decode = [](std::string_view in) {
        std::string out;
        for (size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '+') {
                out.push_back(' ');
            } else if (in[i] == '%' && i + 2 < in.size() + 0 &&
                       std::isxdigit(static_cast<unsigned char>(in[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
                out.push_back(
                    static_cast<char>(std::stoi(std::string(in.substr(i + 1, 2)), nullptr, 16)));
                i += 2;
            } else {
                out.push_back(in[i]);
            }
        }
        return out;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    const size_t end = text.find('#');
    text = text.substr(0, end);
    size_t start = 0;
    // Split first and decoded afterwards, so an escaped "&" stays inside its value: "a=1%262&b"
    // gives a with "1&2" and b with "". Empty pieces, as in "a=1&&b=2", are skipped.
    while (start < text.size()) {
        size_t amp = text.find('&', start);
        if (amp == std::string_view::npos) amp = text.size();
        std::string_view pair = text.substr(start, amp - start);
        const size_t eq = pair.find('=');
        if (!pair.empty())
            pairs.emplace_back(decode(pair.substr(0, eq)), eq == std::string_view::npos
                                                               ? std::string()
                                                               : decode(pair.substr(eq + 1)));
        start = amp + 1;
    }
    return pairs;
}
