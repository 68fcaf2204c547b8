/*
 * Plays Facebook's part for the app: the login page, the share, request and invite dialogs, and a
 * few Graph calls. A login issues a token, leaves it in a cookie and passes it to the landing
 * page; the dialogs then know the person by that cookie or by a token parameter, and the Graph
 * calls by a token parameter or header. A dialog shows its form on GET and takes the answer on
 * POST through the same method, which repeats the checks. Finished shares and requests are kept in
 * FacebookStandIn and can be read back as records.
 */
#include "devserver/Crypto.h"
#include "devserver/Log.h"
#include "devserver/routes/Routes.h"

#include <httplib.h>

#include <sstream>

namespace devserver {
namespace {

// Used both for the route and for the test of redirect_uri, so the accepted address is the one
// that is served.
constexpr const char* kLoginSuccess = "/facebook/connect/login_success";

// Works byte by byte: letters, digits and - _ . ~ stay, anything else becomes a percent sign and
// two hex digits. A comma, 0x2C, gives 2 and 12 and so "%2C". The unsigned char keeps the shift
// and the table index from going negative.
std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Blanks around the items and empty items are dropped; order and duplicates are kept. "email,
// ,user_friends" gives email and user_friends.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

// A Graph refusal: HTTP 400 with the error object the SDKs read.
Reply GraphError(int code, const std::string& message) {
    Reply r;
    r.http = 400;
    // The Graph code, such as 190, travels in the Reply and in the body, while the HTTP status
    // stays 400.
    r.code = code;
    r.body =
        Dump(Json{{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}});
    return r;
}

// The location is used as given, so callers must encode the values they put into it. After a
// posted form, browsers follow a 302 with a GET, so reloading the landing page does not post
// again.
Reply Redirect(Call& call, const std::string& location) {
    call.res.set_header("Location", location);
    Reply r;
    r.http = 302;
    r.code = 302;
    r.contentType = "text/html";
    r.body = "<!doctype html><title>Redirecting</title>";
    return r;
}

// The value is escaped for use inside the quotes; the name is not, so it must be fixed text from
// the code.
std::string Hidden(const char* name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
           HtmlEscape(value) + "\">";
}

// A parameter wins over the header. The scheme must match in case and with its blank, so "OAuth
// abc" gives abc, and any other header gives an empty token.
std::string TokenOf(const Call& call) {
    if (call.Has("access_token")) return call.Param("access_token");
    std::string auth = call.req.get_header_value("Authorization");
    for (const char* scheme : {"Bearer ", "OAuth "})
        if (auth.rfind(scheme, 0) == 0) return auth.substr(std::string(scheme).size());
    return {};
}

// The dialogs know their user by the cookie the login left, or by a token handed along.
std::string DialogToken(const Call& call) {
    if (call.Has("access_token")) return call.Param("access_token");
    const std::string cookies = call.req.get_header_value("Cookie");
    const std::string name = "fb_standin=";
    // The name must start a cookie, so the hit inside "xfb_standin=1" is passed over and the
    // search goes on one character later.
    for (size_t at = cookies.find(name); at != std::string::npos; at = cookies.find(name, at + 1))
        if (at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';') {
            const size_t start = at + name.size();
            // In "fb_standin=abc; a=b" the value starts at 11 and the semicolon is at 14, so 3
            // characters are taken. Without a semicolon the count becomes huge and substr stops at
            // the end of the text.
            return cookies.substr(start, cookies.find(';', start) - start);
        }
    return {};
}

// Holds no state of its own, just references to the people and the settings, so one object can
// serve all the routes.
class FacebookPaths {
public:
    FacebookPaths(FacebookStandIn& people, const DevSettings& settings)
        : fb_(people), settings_(settings) {}

    // Every route keeps the paths object alive.
    static void Add(RouteTable& routes, const std::shared_ptr<FacebookPaths>& self) {
        // Turns a member function into a handler. The returned lambda has its own copy of self, so
        // it does not depend on this local one.
        auto bind = [self](Reply (FacebookPaths::*f)(Call&)) {
            return [self, f](Call& call) { return (self.get()->*f)(call); };
        };
        routes.Add("GET", "/facebook/dialog/oauth", Guard::None, bind(&FacebookPaths::Login));
        routes.Add("POST", "/facebook/dialog/oauth", Guard::None, bind(&FacebookPaths::Login));
        // The page needs nothing from the request: after a login the token is in the fragment,
        // which browsers do not send to the server.
        routes.Add("GET", kLoginSuccess, Guard::None,
                   [](Call&) { return Page(200, "Success", "<p>You may close this window.</p>"); });
        routes.Add("GET", "/facebook/graph/me", Guard::None, bind(&FacebookPaths::Me));
        // Friends and invitable friends are the same walk over the friend list, told apart by this
        // flag.
        routes.Add("GET", "/facebook/graph/me/friends", Guard::None,
                   [self](Call& call) { return self->Friends(call, true); });
        routes.Add("GET", "/facebook/graph/me/invitable_friends", Guard::None,
                   [self](Call& call) { return self->Friends(call, false); });
        routes.Add("GET", "/facebook/graph/me/permissions", Guard::None,
                   bind(&FacebookPaths::Permissions));
        routes.Add("GET", "/facebook/graph/debug_token", Guard::None,
                   bind(&FacebookPaths::DebugToken));
        // The same method serves both verbs and branches on call.method.
        for (const char* method : {"GET", "POST"}) {
            routes.Add(method, "/facebook/dialog/share", Guard::None,
                       bind(&FacebookPaths::ShareDialog));
            routes.Add(method, "/facebook/dialog/feed", Guard::None,
                       bind(&FacebookPaths::ShareDialog));
            routes.Add(method, "/facebook/dialog/apprequests", Guard::None,
                       bind(&FacebookPaths::RequestDialog));
            routes.Add(method, "/facebook/dialog/app_invite", Guard::None,
                       bind(&FacebookPaths::InviteDialog));
        }
        routes.Add("GET", "/facebook/records", Guard::None, bind(&FacebookPaths::Records));
    }

private:
    // Only the stand-in's own landing page receives tokens: a redirect anywhere else would
    // hand the person's token to whoever named it.
    std::optional<Reply> CheckDialog(const Call& call, const char* appIdField) const {
        // Returns the page that refuses the dialog, or nothing when it may go on. An app id
        // missing from the settings refuses all dialogs, even one that sends an empty id. The
        // address must match exactly, so a query added to it is refused as well.
        if (settings_.facebookAppId.empty() || call.Param(appIdField) != settings_.facebookAppId)
            return Page(400, "Facebook", "<p>Invalid App ID.</p>");
        if (call.Param("redirect_uri") != call.base + kLoginSuccess)
            return Page(400, "Facebook",
                        "<p>The redirect address is not one of this app's addresses.</p>");
        return std::nullopt;
    }

    static std::string Cancelled(const Call& call) {
        // The address has passed CheckDialog and so has no query yet, which is why the values can
        // start with a question mark.
        return call.Param("redirect_uri") +
               "?error_code=4201&error_message=User%20canceled%20the%20Dialog%20flow";
    }

    // On GET it offers a button for each person who may log in; on POST it turns the choice into a
    // token or a denial. Refusals before the choice are shown as pages, because the redirect
    // address is not yet known to be right.
    Reply Login(Call& call) {
        if (auto refused = CheckDialog(call, "client_id")) return *refused;
        if (call.Param("response_type") != "token")
            return Page(400, "Facebook", "<p>Only response_type=token is offered.</p>");
        const std::string redirect = call.Param("redirect_uri");
        const std::string state = call.Param("state");
        const std::vector<std::string> scopes = SplitList(call.Param("scope"));
        if (call.method == "POST") {
            // Any choice but "allow", a missing one included, counts as a denial and issues no
            // token. The state goes back encoded so that the app can match the answer to its
            // question.
            if (call.Param("choice") != "allow")
                return Redirect(call, redirect +
                                          "?error=access_denied&error_code=200&error_description="
                                          "Permissions%20error&error_reason=user_denied&state=" +
                                          UrlEncode(state));
            // An empty token means that the person is not known.
            const std::string token =
                fb_.IssueToken(call.Param("person"), settings_.facebookAppId, scopes);
            if (token.empty()) return Page(400, "Facebook", "<p>No such person.</p>");
            // Read back so that the log and granted_scopes name the scopes the token carries, not
            // the ones asked for.
            auto info = fb_.Check(token);
            Log::Info("facebook: " + call.Param("person") + " logged in with " +
                      JoinList(info->scopes));
            // The path limits the cookie to addresses under /facebook, where the dialogs read it.
            // The Graph calls there do not look at cookies and still need a token of their own.
            call.res.set_header("Set-Cookie",
                                "fb_standin=" + token + "; Path=/facebook; HttpOnly; SameSite=Lax");
            // The values follow a # and not a question mark, so they stay in the browser and do
            // not appear in the next request.
            return Redirect(call, redirect + "#access_token=" + token + "&expires_in=" +
                                      std::to_string(FacebookStandIn::kTokenLifetimeSeconds) +
                                      "&granted_scopes=" + UrlEncode(JoinList(info->scopes)) +
                                      "&state=" + UrlEncode(state));
        }
        // Repeated in each form below, since the POST runs the same checks and needs the scope and
        // state again.
        std::string fields = Hidden("client_id", call.Param("client_id")) +
                             Hidden("redirect_uri", redirect) + Hidden("response_type", "token") +
                             Hidden("scope", call.Param("scope")) + Hidden("state", state);
        std::string body = "<h1>Log in to Facebook</h1><p>" + HtmlEscape(settings_.appName) +
                           " will receive: " + HtmlEscape(JoinList(scopes)) +
                           ".</p><p>Choose who you are:</p>";
        for (const auto& person : fb_.People()) {
            // People who do not use the app are not offered as a login.
            if (!person.appUser) continue;
            const std::string id = person.profile.value("id", std::string());
            const std::string name = person.profile.value("name", std::string());
            // A form of its own per person, so a button posts just that person's id together with
            // the choice.
            body += "<form method=\"post\" action=\"/facebook/dialog/oauth\">" + fields +
                    Hidden("person", id) + Hidden("choice", "allow") + "<button id=\"person-" +
                    HtmlEscape(id) + "\" type=\"submit\">Continue as " + HtmlEscape(name) +
                    "</button></form>";
        }
        body += "<form method=\"post\" action=\"/facebook/dialog/oauth\">" + fields +
                Hidden("choice", "cancel") +
                "<button id=\"cancel\" type=\"submit\">Cancel</button></form>";
        return Page(200, "Log in to Facebook", body);
    }

    // Returns the token's user, or nothing after filling in refusal, which the caller must then
    // send.
    std::optional<FacebookStandIn::TokenInfo> GraphUser(const Call& call, Reply& refusal) const {
        auto info = fb_.Check(TokenOf(call));
        if (!info) refusal = GraphError(190, "Invalid OAuth access token.");
        return info;
    }

    Reply Me(Call& call) {
        Reply refusal;
        auto info = GraphUser(call, refusal);
        if (!info) return refusal;
        auto person = fb_.Find(info->userId);
        // A token can pass the check while its person is not found; the app gets the same answer
        // as for a bad token.
        if (!person) return GraphError(190, "Invalid OAuth access token.");
        Reply r;
        // The scopes go along with the requested fields, so the choice of fields can depend on
        // what the token was granted.
        r.body =
            Dump(FacebookStandIn::FieldsOf(person->profile, call.Param("fields"), info->scopes));
        return r;
    }

    Json Picture(const Call& call, const std::string& id) const {
        return Json{
            {"data",
             {{"is_silhouette", true}, {"url", call.base + "/facebook/graph/" + id + "/picture"}}}};
    }

    // Friends who use the app, or those who do not yet (whom the app may invite).
    Reply Friends(Call& call, bool appUsers) {
        Reply refusal;
        auto info = GraphUser(call, refusal);
        if (!info) return refusal;
        auto me = fb_.Find(info->userId);
        Json data = Json::array();
        // Without a limit 25 entries are sent; a given one is parsed with the range 1 to 5000.
        int64_t limit =
            call.Has("limit") ? ParseInteger(call.Param("limit"), "limit", 1, 5000) : 25;
        // The choice yields a copy of the friend list that lives as long as the loop. A user who
        // is not found has no friends here, which gives an empty list and not an error.
        for (const std::string& id : me ? me->friends : std::vector<std::string>{}) {
            auto person = fb_.Find(id);
            // Unknown ids and people of the other group are passed over before the limit is
            // tested, so they do not use it up.
            if (!person || person->appUser != appUsers) continue;
            if (static_cast<int64_t>(data.size()) >= limit) break;
            Json item{{"id", id}, {"name", person->profile.value("name", std::string())}};
            if (!appUsers) item["picture"] = Picture(call, id);
            data.push_back(item);
        }
        Reply r;
        // total_count is the number of entries in this reply: with 40 matching friends and no
        // limit given it is 25.
        r.body = Dump(Json{{"data", data}, {"summary", {{"total_count", data.size()}}}});
        return r;
    }

    Reply Permissions(Call& call) {
        Reply refusal;
        auto info = GraphUser(call, refusal);
        if (!info) return refusal;
        // Starting as an array makes a token without scopes give [] and not null, and makes
        // push_back add each pair of fields as one object.
        Json data = Json::array();
        for (const auto& s : info->scopes)
            data.push_back({{"permission", s}, {"status", "granted"}});
        Reply r;
        r.body = Dump(Json{{"data", data}});
        return r;
    }

    // The token check the platform server asks with the app's own token ("app id|app secret").
    Reply DebugToken(Call& call) {
        // With no secret in the settings the expected text would be just the id and a bar, so an
        // empty secret is refused as well.
        if (!Crypto::ConstantTimeEquals(call.Param("access_token"),
                                        settings_.facebookAppId + "|" +
                                            settings_.facebookAppSecret) ||
            settings_.facebookAppSecret.empty())
            return GraphError(190, "Invalid OAuth access token signature.");
        Reply r;
        // The token asked about may be invalid without this call failing: the empty result goes to
        // CheckReply, which words the answer.
        r.body =
            Dump(Json{{"data", FacebookStandIn::CheckReply(fb_.Check(call.Param("input_token")))}});
        return r;
    }

    // The user of a dialog, or the page that says why there is none.
    std::optional<FacebookStandIn::Person> DialogUser(const Call& call, Reply& refusal) const {
        // A bad token and a person who is not found end alike, with a 401 page in refusal for the
        // caller to send.
        auto info = fb_.Check(DialogToken(call));
        auto person = info ? fb_.Find(info->userId) : std::nullopt;
        if (!person) refusal = Page(401, "Facebook", "<p>Log in to Facebook first.</p>");
        return person;
    }

    static std::string DialogForm(const Call& call, const char* action,
                                  std::initializer_list<const char*> names) {
        // Opens a form and leaves it open, so the caller can add inputs before Buttons closes it.
        // Fields the request did not have are left out, so the POST sees the same set as the GET.
        std::string form = "<form method=\"post\" action=\"" + std::string(action) + "\">";
        for (const char* name : names)
            if (call.Has(name)) form += Hidden(name, call.Param(name));
        return form;
    }

    // The answer and a cancel, each a form of its own with the dialog's fields, as simple pages
    // offer them.
    static std::string Buttons(const std::string& form, const char* verb) {
        // Expects the caller to have written form just before. The first button closes that one,
        // then the same text opens a second form for the cancel; with two separate forms, just one
        // choice value is posted.
        return Hidden("choice", "send") + "<button id=\"send\" type=\"submit\">" +
               std::string(verb) + "</button></form>" + form + Hidden("choice", "cancel") +
               "<button id=\"cancel\" type=\"submit\">Cancel</button></form>";
    }

    // Shows a preview on GET and records the share on POST. Both the share and the feed path come
    // here and differ in the names of two parameters.
    Reply ShareDialog(Call& call) {
        if (auto refused = CheckDialog(call, "app_id")) return *refused;
        Reply refusal;
        auto person = DialogUser(call, refusal);
        if (!person) return refusal;
        const std::string userId = person->profile.value("id", std::string());
        // A feed post names its link and title as the older feed dialog does.
        const bool feed = call.req.path == "/facebook/dialog/feed";
        const std::string href = call.Param(feed ? "link" : "href");
        const std::string title = call.Param(feed ? "name" : "title");
        if (call.method == "POST") {
            // Anything but "send" counts as a cancel, and nothing is recorded.
            if (call.Param("choice") != "send") return Redirect(call, Cancelled(call));
            // The post id is left empty here; the id that RecordShare returns goes on the
            // redirect.
            std::string post = fb_.RecordShare(
                {userId, "", href, title, call.Param("description"), call.Param("picture")});
            Log::Info("facebook: " + userId + " shared " + href);
            return Redirect(call, call.Param("redirect_uri") + "?post_id=" + UrlEncode(post));
        }
        // The list holds the names of both dialogs, and those the request lacks are skipped. The
        // form posts back to the path it came from, so the POST reads the link and title under the
        // same names.
        const std::string form =
            DialogForm(call, feed ? "/facebook/dialog/feed" : "/facebook/dialog/share",
                       {"app_id", "redirect_uri", "href", "title", "link", "name", "caption",
                        "description", "picture", "to", "source", "access_token"});
        // Texts from the request and the profile go through HtmlEscape, because they land inside
        // markup. The picture is left out when none is given, since an empty address would show a
        // broken image.
        std::string body =
            "<h1>Share on Facebook</h1><p>As " +
            HtmlEscape(person->profile.value("name", std::string())) + "</p><div id=\"preview\">" +
            (call.Param("picture").empty()
                 ? std::string()
                 : "<img src=\"" + HtmlEscape(call.Param("picture")) + "\" alt=\"\">") +
            "<h2>" + HtmlEscape(title) + "</h2><p>" + HtmlEscape(call.Param("caption")) +
            "</p><p>" + HtmlEscape(call.Param("description")) + "</p><p><a href=\"" +
            HtmlEscape(href) + "\">" + HtmlEscape(href) + "</a></p></div>" + form +
            Buttons(form, "Post");
        return Page(200, "Share on Facebook", body);
    }

    // The friends a request may go to under its filter.
    std::vector<FacebookStandIn::Person> Candidates(const FacebookStandIn::Person& me,
                                                    const std::string& filters) const {
        // Filters other than app_non_users and app_users, an empty one included, let all known
        // friends through.
        std::vector<FacebookStandIn::Person> out;
        for (const std::string& id : me.friends) {
            auto person = fb_.Find(id);
            if (!person) continue;
            if (filters == "app_non_users" && person->appUser) continue;
            if (filters == "app_users" && !person->appUser) continue;
            out.push_back(*person);
        }
        return out;
    }

    // Lists the friends with a ticked box each on GET, and on POST records one request to those
    // still ticked.
    Reply RequestDialog(Call& call) {
        if (auto refused = CheckDialog(call, "app_id")) return *refused;
        Reply refusal;
        auto person = DialogUser(call, refusal);
        if (!person) return refusal;
        const std::string userId = person->profile.value("id", std::string());
        // Worked out on POST too, from the filter the form carried along, so the posted ids are
        // held against the same choice the page offered.
        const auto candidates = Candidates(*person, call.Param("filters"));
        if (call.method == "POST") {
            if (call.Param("choice") != "send") return Redirect(call, Cancelled(call));
            std::vector<std::string> to;
            // Each ticked box posts a "to" of its own, so the values are read by position.
            const size_t count = call.req.get_param_value_count("to");
            for (size_t i = 0; i < count; ++i) {
                const std::string id = call.req.get_param_value("to", i);
                // An id that is not among the candidates is dropped without a word; the request
                // fails only when none is left.
                for (const auto& c : candidates)
                    if (c.profile.value("id", std::string()) == id) to.push_back(id);
            }
            if (to.empty())
                return Page(400, "Invite friends", "<p>Choose at least one friend.</p>");
            std::string request =
                fb_.RecordRequest({userId, "", call.Param("message"), call.Param("filters"), to});
            Log::Info("facebook: " + userId + " sent request " + request + " to " + JoinList(to));
            std::string location = call.Param("redirect_uri") + "?request=" + request;
            // Encoded brackets number the receivers: two of them give to%5B0%5D and to%5B1%5D,
            // which decode to to[0] and to[1].
            for (size_t i = 0; i < to.size(); ++i)
                location += "&to%5B" + std::to_string(i) + "%5D=" + to[i];
            return Redirect(call, location);
        }
        // "to" is not among the carried fields, because the boxes post it.
        const std::string form = DialogForm(call, "/facebook/dialog/apprequests",
                                            {"app_id", "redirect_uri", "message", "filters", "data",
                                             "title", "max_recipients", "access_token"});
        std::string body =
            "<h1>Invite friends</h1><p>" + HtmlEscape(call.Param("message")) + "</p>" + form;
        // The boxes stand between the opened form and Buttons, so they belong to the sending form
        // and a cancel posts none of them.
        for (const auto& c : candidates) {
            const std::string id = c.profile.value("id", std::string());
            body += "<p><label><input type=\"checkbox\" name=\"to\" value=\"" + HtmlEscape(id) +
                    "\" checked> " + HtmlEscape(c.profile.value("name", std::string())) +
                    "</label></p>";
        }
        return Page(200, "Invite friends", body + Buttons(form, "Send"));
    }

    // Offers no choice of friends: a confirmed invite goes to all known friends who do not use the
    // app.
    Reply InviteDialog(Call& call) {
        if (auto refused = CheckDialog(call, "app_id")) return *refused;
        Reply refusal;
        auto person = DialogUser(call, refusal);
        if (!person) return refusal;
        const std::string userId = person->profile.value("id", std::string());
        if (call.method == "POST") {
            if (call.Param("choice") != "send") return Redirect(call, Cancelled(call));
            std::vector<std::string> to;
            for (const auto& c : Candidates(*person, "app_non_users"))
                to.push_back(c.profile.value("id", std::string()));
            // Kept as a request whose message is the app link and whose filter is "app_invite",
            // which tells it apart in the records. It is recorded even when there is nobody to
            // invite.
            std::string request =
                fb_.RecordRequest({userId, "", call.Param("app_link_url"), "app_invite", to});
            Log::Info("facebook: " + userId + " sent app invite " + request);
            return Redirect(call, call.Param("redirect_uri") + "?success=1");
        }
        const std::string form = DialogForm(
            call, "/facebook/dialog/app_invite",
            {"app_id", "redirect_uri", "app_link_url", "preview_image_url", "access_token"});
        return Page(200, "Invite friends",
                    "<h1>Invite friends to the app</h1><p>" +
                        HtmlEscape(call.Param("app_link_url")) + "</p>" + form +
                        Buttons(form, "Send"));
    }

    Reply Records(Call&) {
        // Both start as arrays, so a run without shares or requests gives [] and not null.
        Json shares = Json::array(), requests = Json::array();
        for (const auto& s : fb_.Shares())
            shares.push_back({{"from", s.userId},
                              {"post_id", s.postId},
                              {"href", s.href},
                              {"title", s.title},
                              {"description", s.description},
                              {"picture", s.picture}});
        for (const auto& q : fb_.Requests())
            requests.push_back({{"from", q.userId},
                                {"request", q.requestId},
                                {"message", q.message},
                                {"filters", q.filters},
                                {"to", q.to}});
        Reply r;
        r.body = Dump(Json{{"shares", shares}, {"requests", requests}});
        return r;
    }

    // Neither is owned here; both must outlive the handlers.
    FacebookStandIn& fb_;
    const DevSettings& settings_;
};

} // namespace

void AddFacebookRoutes(RouteTable& routes, FacebookStandIn& people, const DevSettings& settings) {
    // The handlers hold the only lasting shares of the object, so it goes away with the last of
    // them.
    FacebookPaths::Add(routes, std::make_shared<FacebookPaths>(people, settings));
}

} // namespace devserver
