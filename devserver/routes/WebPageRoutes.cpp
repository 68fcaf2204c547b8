#include "devserver/Validation.h"
#include "devserver/routes/Routes.h"

#include <httplib.h>

namespace devserver {

void AddWebPageRoutes(RouteTable& routes, DevStore& store) {
    routes.Add("GET", "/applink/facebook_shares", Guard::AppKeys, [&store](Call& call) {
        auto share = store.Catalog().Item("facebook_share", Need(call, "facebook_share_id"));
        if (!share) return Page(404, "Not found", "<p>This share no longer exists.</p>");
        store.Adverts().CountShareLinkHit((*share)["_id"]["$oid"]);
        const std::string title = share->value("title", std::string());
        const std::string description = share->value("description", std::string());
        std::string image = share->value("image_url", std::string());
        ReplaceAll(image, kBaseUrlMark, call.base);
        Reply r = Page(200, title,
                       "<h1>" + HtmlEscape(title) + "</h1><p>" + HtmlEscape(description) + "</p>");
        r.body.insert(r.body.find("</head>"),
                      "<meta property=\"og:title\" content=\"" + HtmlEscape(title) +
                          "\"><meta property=\"og:description\" content=\"" +
                          HtmlEscape(description) + "\"><meta property=\"og:image\" content=\"" +
                          HtmlEscape(image) + "\">");
        return r;
    });

    PhoneCodeStore& codes = store.PhoneCodes();
    UserStore& users = store.Users();
    auto accountKit = [&codes, &users](Call& call) {
        // The phone-verification page the app opens in a web view for its signed-in user, who
        // is named by the access token (a field of the address, or a bearer header). Its form
        // names that account by the ticket issued with the code. There is no SMS here: the
        // demo page shows the code it would have sent.
        const std::string phone = PhoneFromPageAddress(call.Param("ph_no"));
        std::string token = call.Param("access_token");
        const std::string authorization = call.req.get_header_value("Authorization");
        if (token.empty() && authorization.rfind("Bearer ", 0) == 0)
            token = authorization.substr(7);
        const bool entering = call.method == "POST" && call.Has("code");
        std::string userId;
        if (entering && IsPhoneNumber(phone))
            userId = codes.UserOfTicket(phone, call.Param("ticket"));
        if (userId.empty() && !token.empty()) {
            const TokenCheck account = users.CheckToken(token);
            if (account.state == TokenState::Valid) userId = account.userId;
        }
        const std::string heading = "<h1>Verify your phone number</h1>";
        if (!IsPhoneNumber(phone))
            return Page(400, "Phone number",
                        heading + "<p>\"" + HtmlEscape(phone) + "\" is not a phone number.</p>");
        // Never the word of success on a refusal: the app reads the page's text.
        if (userId.empty())
            return Page(401, "Verify your phone number",
                        heading + "<p>Open this page from the app while you are signed in: the "
                                  "number is checked for your account.</p>");
        auto form = [&](const std::string& ticket) {
            return "<form method=\"post\" action=\"/account_kit\"><input type=\"hidden\" "
                   "name=\"ph_no\" value=\"" +
                   HtmlEscape(phone) + "\"><input type=\"hidden\" name=\"ticket\" value=\"" +
                   HtmlEscape(ticket) +
                   "\"><input name=\"code\" inputmode=\"numeric\"><button>Confirm</button></form>";
        };
        if (!entering) {
            const PhoneCodeStore::Issued issued = codes.Issue(phone, userId);
            return Page(200, "Verify your phone number",
                        heading + "<p>A code was sent to " + HtmlEscape(phone) +
                            ". (Development server: the code is <b id=\"code\">" + issued.code +
                            "</b>.)</p>" + form(issued.ticket));
        }
        switch (codes.Check(phone, userId, call.Param("code"))) {
        case 200:
            return Page(200, "Verify your phone number",
                        heading + "<p>Your phone number " + HtmlEscape(phone) +
                            " is verified.</p>");
        case 410:
        case 429:
        case 404:
            return Page(400, "Verify your phone number",
                        heading + "<p>This code can no longer be used: open this page from the app "
                                  "again for a new one.</p>");
        default:
            return Page(400, "Verify your phone number",
                        heading + "<p>That code is wrong; try again.</p>" +
                            form(call.Param("ticket")));
        }
    };
    routes.Add("GET", "/account_kit", Guard::None, accountKit);
    routes.Add("POST", "/account_kit", Guard::None, accountKit);
}

} // namespace devserver
