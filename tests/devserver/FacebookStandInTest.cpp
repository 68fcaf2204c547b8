// The Facebook stand-in from the wire: the login dialog, the Graph paths, the token check, the
// share and request dialogs, and the platform's refusal of a Facebook sign-in it cannot confirm.
#include "tests/devserver/LogCapture.h"
#include "tests/devserver/ServerFixture.h"

namespace devserver_test {
namespace {

constexpr const char* kAye = "100000000000101";
constexpr const char* kZaw = "100000000000102";

class FacebookTest : public ServerTest {
protected:
    std::string Redirect() const { return client_->Base() + "/facebook/connect/login_success"; }
    std::string AppId() const { return settings_.facebookAppId; }

    // A complete, acceptable login request; tests change or add single fields to reach the other
    // outcomes. The state value has to come back in the redirect.
    Form LoginFields(const std::string& scope = "public_profile,email") const {
        return {{"client_id", AppId()},
                {"redirect_uri", Redirect()},
                {"response_type", "token"},
                {"scope", scope},
                {"state", "s1"}};
    }

    // Chooses `person` in the login dialog; returns where the dialog sends the browser.
    std::string ChooseInDialog(const std::string& person,
                               const std::string& scope = "public_profile,email") {
        Form form = LoginFields(scope);
        form["person"] = person;
        form["choice"] = "allow";
        auto r = client_->Post("/facebook/dialog/oauth", form);
        // A non-fatal check, as the helper returns a value: after a wrong status the caller still
        // gets the location, which is empty if the reply had none.
        EXPECT_EQ(r.status, 302) << r.body;
        return r.headers["location"];
    }

    // Signs in through the dialog and returns the bare token, or an empty string if the redirect
    // carries none. For "...#access_token=T&state=s1" it returns T.
    std::string Login(const std::string& person) {
        const std::string location = ChooseInDialog(person);
        const std::string mark = "#access_token=";
        const size_t at = location.find(mark);
        if (at == std::string::npos) return {};
        const size_t start = at + mark.size();
        // If no '&' follows, the count becomes huge and substr stops at the end of the text, so a
        // token in last place is still taken whole.
        return location.substr(start, location.find('&', start) - start);
    }

    // Sends the token as a bearer header; other tests pass it as the access_token query field, so
    // both ways in are covered.
    HttpResult Graph(const std::string& pathAndQuery, const std::string& token) const {
        return client_->Get("/facebook/graph" + pathAndQuery,
                            {{"Authorization", "Bearer " + token}});
    }

    // Claims a Facebook id on the platform's side, with a profile that names the same id. The id
    // and the token are separate arguments so that a test can make them disagree.
    HttpResult SocialSignIn(const std::string& fbId, const std::string& token) const {
        Form fields{{"email", "parent@example.com"},
                    {"age", "30"},
                    {"fb_id", fbId},
                    {"fb_profile", R"({"id":")" + fbId + R"(","name":"Parent"})"}};
        // An empty token leaves the field out, which tests a missing token and not an empty one.
        if (!token.empty()) fields["fb_access_token"] = token;
        return PostApp("/user/social_authenticate", fields);
    }
};

TEST_F(FacebookTest, LoginDialogOffersTheDemoPeopleAndTheAskedPermissions) {
    auto r = client_->Get("/facebook/dialog/oauth?" + TestClient::Query(LoginFields()));
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_NE(r.body.find("Continue as Aye Aye Mon"), std::string::npos);
    EXPECT_NE(r.body.find("Continue as Ko Zaw"), std::string::npos);
    EXPECT_NE(r.body.find("public_profile,email"), std::string::npos);
    EXPECT_NE(r.body.find("id=\"cancel\""), std::string::npos);
    // Friends who do not use the app cannot sign in to it here.
    EXPECT_EQ(r.body.find("Mya Mya"), std::string::npos);
}

TEST_F(FacebookTest, ChoosingAPersonRedirectsWithATokenThatReadsTheirProfile) {
    const std::string location = ChooseInDialog(kAye);
    // The token sits in the fragment, after '#', which a browser keeps to itself and does not send
    // to the redirect's server.
    EXPECT_EQ(location.rfind(Redirect() + "#access_token=", 0), 0u) << location;
    EXPECT_NE(location.find("granted_scopes=public_profile%2Cemail"), std::string::npos);
    EXPECT_NE(location.find("state=s1"), std::string::npos);
    // A second, separate login; the token in the redirect above is only checked for its place.
    const std::string token = Login(kAye);
    auto me = Body(Graph("/me?fields=name,email,location,birthday,gender,cover,age_range", token));
    EXPECT_EQ(me["id"], kAye);
    EXPECT_EQ(me["name"], "Aye Aye Mon");
    EXPECT_EQ(me["email"], "aye.mon@facebook.test");
    EXPECT_EQ(me["birthday"], "06/02/1990");
    EXPECT_EQ(me["location"]["name"], "Yangon, Myanmar");
    EXPECT_EQ(me["age_range"]["min"], 21);
    EXPECT_TRUE(me["cover"].is_object());
    // Ko Zaw keeps his e-mail to himself.
    auto zaw = Body(Graph("/me?fields=name,email", Login(kZaw)));
    EXPECT_EQ(zaw["name"], "Ko Zaw");
    EXPECT_FALSE(zaw.contains("email"));
}

// First signs in without the email permission and finds the address missing from the profile. The
// second login asks for publish_actions alone, yet the redirect lists public_profile too, so
// grants are kept from one login to the next.
TEST_F(FacebookTest, EmailNeedsItsPermissionAndLaterGrantsAddUp) {
    Form form = LoginFields("public_profile");
    form["person"] = kAye;
    form["choice"] = "allow";
    std::string location = client_->Post("/facebook/dialog/oauth", form).headers["location"];
    // The first '=' is the one after access_token, as the redirect address before it has none; the
    // next line drops the fields that follow the token.
    std::string token = location.substr(location.find('=') + 1);
    token = token.substr(0, token.find('&'));
    EXPECT_FALSE(Body(Graph("/me?fields=email", token)).contains("email"));
    location = ChooseInDialog(kAye, "publish_actions");
    EXPECT_NE(location.find("granted_scopes=public_profile%2Cpublish_actions"), std::string::npos)
        << location;
}

TEST_F(FacebookTest, CancellingTheLoginRedirectsWithAnError) {
    Form form = LoginFields();
    // No person is set, so cancelling must work before anyone is chosen.
    form["choice"] = "cancel";
    auto r = client_->Post("/facebook/dialog/oauth", form);
    ASSERT_EQ(r.status, 302);
    // The error travels in the query, after '?', unlike the token, which comes in the fragment.
    EXPECT_EQ(r.headers["location"].rfind(Redirect() + "?error=access_denied", 0), 0u);
    EXPECT_EQ(r.headers["location"].find("access_token"), std::string::npos);
}

// One way to spoil a login request: the form field to overwrite and the value to put there.
struct DialogRefusal {
    const char* name;
    const char* field;
    const char* value;
};

void PrintTo(const DialogRefusal& c, std::ostream* os) {
    *os << c.name;
}

class LoginRefusalTest : public FacebookTest,
                         public ::testing::WithParamInterface<DialogRefusal> {};

TEST_P(LoginRefusalTest, LoginDialogRefusesWhatIsNotThisApp) {
    Form form = LoginFields();
    // Only this field differs from a request that succeeds, so the refusal can have no other
    // cause.
    form[GetParam().field] = GetParam().value;
    form["person"] = kAye;
    form["choice"] = "allow";
    auto r = client_->Post("/facebook/dialog/oauth", form);
    EXPECT_EQ(r.status, 400) << r.body;
    // A refusal must not redirect: with a foreign redirect_uri, that would send the browser to the
    // very address being refused.
    EXPECT_TRUE(r.headers["location"].empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginRefusalTest,
                         ::testing::Values(DialogRefusal{"UnknownApp", "client_id", "999"},
                                           DialogRefusal{"ForeignRedirect", "redirect_uri",
                                                         "http://evil.invalid/cb"},
                                           DialogRefusal{"CodeFlow", "response_type", "code"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookTest, GraphRefusesAnUnknownToken) {
    auto r = Graph("/me?fields=name", "EAALnot-a-token");
    EXPECT_EQ(r.status, 400);
    // Code 190 is the Graph API's error for an access token that is invalid or expired; the expiry
    // test below expects it too.
    EXPECT_EQ(Body(r)["error"]["code"], 190);
    // The same status when no token is given at all.
    EXPECT_EQ(client_->Get("/facebook/graph/me/friends").status, 400);
}

// One person's friends are divided between two lists: two who use the app come under friends,
// three who do not come under invitable_friends.
TEST_F(FacebookTest, FriendListsSplitAppUsersFromInvitableFriends) {
    const std::string token = Login(kAye);
    auto friends = Body(client_->Get("/facebook/graph/me/friends?access_token=" + token));
    ASSERT_EQ(friends["data"].size(), 2u) << friends.dump();
    EXPECT_EQ(friends["data"][0]["id"], kZaw);
    EXPECT_EQ(friends["data"][0]["name"], "Ko Zaw");
    auto invitable =
        Body(client_->Get("/facebook/graph/me/invitable_friends?limit=200&access_token=" + token));
    ASSERT_EQ(invitable["data"].size(), 3u) << invitable.dump();
    EXPECT_EQ(invitable["data"][0]["name"], "Mya Mya");
    EXPECT_TRUE(invitable["data"][0]["picture"]["data"]["url"].is_string());
    auto limited =
        Body(client_->Get("/facebook/graph/me/invitable_friends?limit=1&access_token=" + token));
    // With limit=1 the list of three is cut to one, so the parameter is obeyed and not merely
    // accepted.
    EXPECT_EQ(limited["data"].size(), 1u);
}

TEST_F(FacebookTest, TokenCheckNeedsTheAppTokenAndNamesTheUser) {
    const std::string token = Login(kZaw);
    // The app token is the app id and its secret joined by '|'. It proves that the app is asking,
    // and is separate from the user token under inspection.
    const std::string appToken = AppId() + "|" + settings_.facebookAppSecret;
    auto ok =
        Body(client_->Get("/facebook/graph/debug_token?" +
                          TestClient::Query({{"input_token", token}, {"access_token", appToken}})));
    EXPECT_EQ(ok["data"]["is_valid"], true);
    EXPECT_EQ(ok["data"]["user_id"], kZaw);
    EXPECT_EQ(ok["data"]["app_id"], AppId());
    auto bad = Body(client_->Get(
        "/facebook/graph/debug_token?" +
        TestClient::Query({{"input_token", "EAALforged"}, {"access_token", appToken}})));
    // An unknown input token is a normal answer with is_valid false, whereas a wrong app token,
    // tried next, fails the whole request with 400.
    EXPECT_EQ(bad["data"]["is_valid"], false);
    auto refused = client_->Get(
        "/facebook/graph/debug_token?" +
        TestClient::Query({{"input_token", token}, {"access_token", AppId() + "|guess"}}));
    EXPECT_EQ(refused.status, 400);
}

TEST_F(FacebookTest, TokensExpireAndAPersonKeepsOnlyTheNewestFew) {
    devserver::FacebookStandIn& fb = server_->Facebook();
    const std::string first = Login(kAye);
    ASSERT_FALSE(first.empty());
    std::string last;
    // Many more log-ins than a person keeps: a load run must not grow the server without end.
    const size_t logins = 3 * devserver::FacebookStandIn::kTokensPerPerson;
    // Issued directly and not through the dialog, which spares a request for each of these
    // log-ins.
    for (size_t i = 0; i < logins; ++i) last = fb.IssueToken(kAye, AppId(), {"public_profile"});
    // Only kAye has signed in so far, so the total count is also the count for one person.
    EXPECT_LE(fb.TokenCount(), devserver::FacebookStandIn::kTokensPerPerson);
    EXPECT_FALSE(fb.Check(first)) << "the oldest token is retired";
    EXPECT_EQ(Body(Graph("/me", last))["id"], kAye);

    const std::string zaw = Login(kZaw);
    // One second past the lifetime, so that the check does not depend on how the exact limit is
    // treated.
    fb.AdvanceClock(devserver::FacebookStandIn::kTokenLifetimeSeconds + 1);
    EXPECT_FALSE(fb.Check(zaw));
    EXPECT_EQ(Body(Graph("/me", zaw))["error"]["code"], 190);
    // Expired tokens are let go when the person signs in again.
    fb.IssueToken(kZaw, AppId(), {});
    fb.IssueToken(kAye, AppId(), {});
    // One fresh token for each of the two people; a higher count would mean that expired ones were
    // still held.
    EXPECT_EQ(fb.TokenCount(), 2u);
    // The exact negative of the advance above, so that the two shifts cancel out.
    fb.AdvanceClock(-(devserver::FacebookStandIn::kTokenLifetimeSeconds + 1));
}

// The platform must compare the claimed id with the owner of the token. A valid token for kZaw
// works with kZaw's id, but fails with kAye's, as do a missing and an invented token.
TEST_F(FacebookTest, SignInNeedsATokenOfTheSameFacebookId) {
    const std::string zaw = Login(kZaw);
    auto ok = SocialSignIn(kZaw, zaw);
    ASSERT_EQ(Code(ok), 200) << ok.body;
    EXPECT_EQ(Body(ok)["user"]["fb_id"], kZaw);
    // Ko Zaw's token does not open Aye Aye Mon's account, nor does her id alone.
    EXPECT_EQ(Code(SocialSignIn(kAye, zaw)), 401);
    EXPECT_EQ(Code(SocialSignIn(kAye, "")), 401);
    EXPECT_EQ(Code(SocialSignIn(kAye, "EAALforged")), 401);
}

// Walks one form through three steps: the page is shown, the share is cancelled, then it is sent.
// Cancelling comes first so that the empty record list proves that nothing was stored by it.
TEST_F(FacebookTest, ShareDialogRecordsThePostOrItsCancel) {
    const std::string token = Login(kAye);
    Form share{{"app_id", AppId()},
               {"redirect_uri", Redirect()},
               {"href", "http://127.0.0.1/landing"},
               {"title", "Songs"},
               {"description", "Sing along"},
               {"picture", "http://127.0.0.1/icon.png"},
               {"access_token", token}};
    auto page = client_->Get("/facebook/dialog/share?" + TestClient::Query(share));
    ASSERT_EQ(page.status, 200) << page.body;
    EXPECT_NE(page.body.find("Sing along"), std::string::npos);
    EXPECT_NE(page.body.find("As Aye Aye Mon"), std::string::npos);
    share["choice"] = "cancel";
    auto cancelled = client_->Post("/facebook/dialog/share", share);
    // The redirect reports the cancel as error code 4201, and does so through the address, since
    // the dialog has no other way back to the app.
    EXPECT_NE(cancelled.headers["location"].find("error_code=4201"), std::string::npos);
    EXPECT_TRUE(server_->Facebook().Shares().empty());
    share["choice"] = "send";
    auto posted = client_->Post("/facebook/dialog/share", share);
    ASSERT_EQ(posted.status, 302);
    // The post id starts with the poster's own id and an underscore; what follows is not fixed
    // here.
    EXPECT_EQ(posted.headers["location"].rfind(Redirect() + "?post_id=" + kAye + "_", 0), 0u);
    // Read over HTTP this time, so the records path is tested along with the stored share.
    auto records = Body(client_->Get("/facebook/records"));
    ASSERT_EQ(records["shares"].size(), 1u);
    EXPECT_EQ(records["shares"][0]["from"], kAye);
    EXPECT_EQ(records["shares"][0]["href"], "http://127.0.0.1/landing");
    EXPECT_EQ(records["shares"][0]["title"], "Songs");
}

// Offers and accepts only friends who do not use the app yet. The filter has to hold twice: on the
// page, and again when the form comes in, because a client can post ids that the page did not
// offer.
TEST_F(FacebookTest, RequestDialogSendsToTheChosenNonUsersOnly) {
    const std::string token = Login(kAye);
    Form base{{"app_id", AppId()},
              {"redirect_uri", Redirect()},
              {"message", "Come and sing"},
              {"filters", "app_non_users"},
              {"access_token", token}};
    auto page = client_->Get("/facebook/dialog/apprequests?" + TestClient::Query(base));
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Thura"), std::string::npos);
    EXPECT_EQ(page.body.find("Ko Zaw"), std::string::npos); // already uses the app
    // A form with the same name twice, as a browser sends ticked boxes.
    std::string body =
        TestClient::Query(base) + "&choice=send&to=100000000000201&to=100000000000203&to=" + kZaw;
    // The body is ready-made text, so its content type has to be given by hand for the server to
    // read it as a form.
    auto sent = client_->Send("POST", "/facebook/dialog/apprequests", body,
                              {{"Content-Type", "application/x-www-form-urlencoded"}}, 10000);
    ASSERT_EQ(sent.status, 302) << sent.body;
    const std::string location = sent.headers["location"];
    EXPECT_NE(location.find("?request="), std::string::npos);
    // Decoded, these are to[0] and to[1]. Three ids were posted, but kZaw already uses the app and
    // is dropped, so there must be no to[2].
    EXPECT_NE(location.find("to%5B0%5D=100000000000201&to%5B1%5D=100000000000203"),
              std::string::npos)
        << location;
    EXPECT_EQ(location.find("to%5B2%5D"), std::string::npos);
    auto requests = server_->Facebook().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].message, "Come and sing");
    EXPECT_EQ(requests[0].to.size(), 2u);
}

// Neither request carries an access_token, and each dialog must answer 401 before it matters that
// the share fields do not suit the request dialog.
TEST_F(FacebookTest, DialogsNeedALoggedInPerson) {
    Form share{{"app_id", AppId()}, {"redirect_uri", Redirect()}, {"href", "http://x.invalid"}};
    EXPECT_EQ(client_->Get("/facebook/dialog/share?" + TestClient::Query(share)).status, 401);
    EXPECT_EQ(client_->Get("/facebook/dialog/apprequests?" + TestClient::Query(share)).status, 401);
}

TEST_F(FacebookTest, NoTokenReachesTheServerLog) {
    // Capturing starts before the login, so that the request which creates the token is covered as
    // well.
    LogCapture log;
    const std::string token = Login(kAye);
    Graph("/me?fields=name", token);
    // Here the token is part of the request address, which a log line for a request could easily
    // repeat; the calls around it carry it in a header and in a form body.
    client_->Get("/facebook/graph/me/friends?access_token=" + token);
    SocialSignIn(kAye, token);
    // Without this, an empty capture would let the loop below pass without checking a single line.
    ASSERT_FALSE(log.Lines().empty());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

} // namespace
} // namespace devserver_test
