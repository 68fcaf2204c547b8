#include "tests/devserver/ServerFixture.h"

#include <regex>
#include <thread>

namespace devserver_test {
namespace {

// One registration attempt: the form fields exactly as sent and the code the reply must carry. The
// name becomes the test's name, so it must be unique and made of letters, digits or underscores.
struct RegisterCase {
    const char* name;
    Form fields;
    int code;
};

// GoogleTest finds this by argument lookup and prints the case by name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const RegisterCase& c, std::ostream* os) {
    *os << c.name;
}

class RegisterTest : public ServerTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterTest, RegistrationValidatesItsFields) {
    // Done for every case so that the duplicate one has an account to collide with; the other
    // cases use different names and addresses.
    Register("taken@example.com");
    auto r = PostApp("/user/register", GetParam().fields);
    EXPECT_EQ(Code(r), GetParam().code) << r.body;
    Json body = Body(r);
    if (GetParam().code == 200) {
        EXPECT_TRUE(body["user"].is_object());
        EXPECT_TRUE(body["player"].is_object());
        // The user refers to its player by the bare id string, while the record's own _id wraps
        // that string in an object under "$oid".
        EXPECT_EQ(body["user"]["player_id"], body["player"]["_id"]["$oid"]);
        // The balance comes from the server's settings, not from the form: the "Complete" case
        // asks for 999999 bonus credits and still gets the configured amount.
        EXPECT_EQ(body["player"]["credits"], settings_.bonusCredits);
        EXPECT_FALSE(body["token"]["token"].get<std::string>().empty());
        // Only "WithPhone" gets here. Its number 09791112223 is filed under ph_telenor, and giving
        // it at registration does not count as verifying it.
        if (GetParam().fields.count("phone_no")) {
            EXPECT_EQ(body["user"]["ph_telenor"], GetParam().fields.at("phone_no"));
            EXPECT_FALSE(body["user"]["ph_telenor_verified"].get<bool>());
        }
    } else {
        EXPECT_TRUE(body["message"].is_string());
        EXPECT_FALSE(body.contains("user"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterTest,
    ::testing::Values(
        RegisterCase{"Complete",
                     {{"name", "Aye"},
                      {"username", "aye_1"},
                      {"email", "aye@example.com"},
                      {"age", "6"},
                      {"password", "secret-pass"},
                      {"fb_profile", ""},
                      {"bonus_credits", "999999"}},
                     200},
        RegisterCase{
            "WithPhone",
            {{"email", "ph@example.com"}, {"password", "secret-pass"}, {"phone_no", "09791112223"}},
            200},
        RegisterCase{"UserNameOnly", {{"username", "only.name"}, {"password", "secret-pass"}}, 200},
        RegisterCase{"DuplicateEmailInOtherCase",
                     {{"email", "TAKEN@example.com"}, {"password", "secret-pass"}},
                     409},
        RegisterCase{"ShortPassword", {{"email", "new@example.com"}, {"password", "12345"}}, 400},
        RegisterCase{
            "NotAnEmail", {{"email", "new.example.com"}, {"password", "secret-pass"}}, 400},
        RegisterCase{"NoEmailNoUserName", {{"password", "secret-pass"}}, 400},
        RegisterCase{"BadUserName", {{"username", "../x"}, {"password", "secret-pass"}}, 400},
        RegisterCase{"AgeNotANumber",
                     {{"email", "a2@example.com"}, {"password", "secret-pass"}, {"age", "six"}},
                     400},
        RegisterCase{
            "ProfileNotJson",
            {{"email", "a3@example.com"}, {"password", "secret-pass"}, {"fb_profile", "{"}},
            400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, PasswordsAreStoredOnlyAsSaltedHashes) {
    Register("hash@example.com", "a-very-distinctive-password");
    // The server is stopped before its files are read, so they are not changing meanwhile. The
    // write-ahead log is read as well, because SQLite may hold recent rows there before they reach
    // the main file.
    server_->Stop();
    std::string db =
        ReadFile(root_ / "data/devserver.db") + ReadFile(root_ / "data/devserver.db-wal");
    // Finding the address first proves that the search can see stored text; without it, the
    // missing password below would prove nothing.
    EXPECT_NE(db.find("hash@example.com"), std::string::npos) << "the account is in the file";
    EXPECT_EQ(db.find("a-very-distinctive-password"), std::string::npos);
    EXPECT_NE(db.find("pbkdf2-sha256$"), std::string::npos);
}

TEST_F(ServerTest, SignInChecksThePasswordAndIssuesAFreshToken) {
    std::string first = Register("signin@example.com", "right-password");
    auto r = PostApp("/user/authenticate", {{"email", "signin@example.com"},
                                            {"password", "right-password"},
                                            {"bonus_credits", "500"},
                                            {"device_id", ""}});
    ASSERT_EQ(Code(r), 200) << r.body;
    std::string second = Body(r)["token"]["token"];
    // Signing in adds a token and does not replace the earlier one, so one account can hold
    // several valid tokens at once.
    EXPECT_NE(second, first);
    EXPECT_EQ(Code(GetApp("/user", {}, first)), 200) << "an earlier sign-in stays valid";

    // A wrong password and an unknown address get the same 401. Leaving the password out
    // altogether is a malformed request and gets 400 further down.
    for (Form bad : {Form{{"email", "signin@example.com"}, {"password", "wrong-password"}},
                     Form{{"email", "nobody@example.com"}, {"password", "right-password"}}}) {
        r = PostApp("/user/authenticate", bad);
        EXPECT_EQ(Code(r), 401);
        EXPECT_FALSE(Body(r).contains("user")) << "a refused sign-in carries no user";
    }
    EXPECT_EQ(Code(PostApp("/user/authenticate", {{"email", "signin@example.com"}})), 400);
}

TEST_F(ServerTest, AuthorizeAnswersForTheStoredTokenUntilLogoutOrExpiry) {
    std::string token = Register("authz@example.com");
    auto r = PostApp("/user/authorize", {{"device_id", ""}, {"bonus_credits", "500"}}, token);
    ASSERT_EQ(Code(r), 200) << r.body;
    // Unlike authenticate, authorize hands back the token it was given and does not issue another.
    EXPECT_EQ(Body(r)["token"]["token"], token);
    EXPECT_EQ(Body(r)["user"]["email"], "authz@example.com");

    // An absent token and an unknown one both give 401; the expired one below gives 402, so a
    // client can tell the cases apart.
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, "")), 401);
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, "0123abcd")), 401);

    // Expiry: the clock moves past the lifetime.
    std::string other = Register("expiry@example.com");
    // One second beyond the lifetime is enough to expire the token registered just above.
    server_->Store().AdvanceClock(server_->Store().Options().tokenLifetimeSeconds + 1);
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, other)), 402);
    // The clock goes back by the same amount, a net shift of zero, so both tokens are within their
    // lifetime again. The last check relies on this, and on the 402 not having removed the token.
    server_->Store().AdvanceClock(-(server_->Store().Options().tokenLifetimeSeconds + 1));

    r = PostApp("/user/logout", {}, token);
    EXPECT_EQ(Code(r), 200);
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, token)), 401);
    EXPECT_EQ(Code(PostApp("/user/logout", {}, token)), 401) << "a second logout is refused";
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, other)), 200) << "only that token was revoked";
}

// The device id alone selects the guest account: device-1 twice gives one user with two different
// tokens, and device-2 gives another user. The doubled slash at the start of the path is sent on
// purpose and must be accepted.
TEST_F(ServerTest, GuestSignInKeepsOneAccountPerDevice) {
    auto a = Body(PostApp("//user/authenticate/guest", {{"device_id", "device-1"}}));
    auto b = Body(PostApp("//user/authenticate/guest", {{"device_id", "device-1"}}));
    auto c = Body(PostApp("//user/authenticate/guest", {{"device_id", "device-2"}}));
    ASSERT_EQ(a["code"], 200);
    EXPECT_EQ(a["user"]["_id"], b["user"]["_id"]);
    EXPECT_NE(a["token"]["token"], b["token"]["token"]);
    EXPECT_NE(a["user"]["_id"], c["user"]["_id"]);
}

TEST_F(ServerTest, FacebookSignInFindsOrCreatesTheLinkedAccount) {
    Form fields = {{"email", "fb@example.com"},
                   {"age", "7"},
                   {"fb_id", "1234"},
                   {"fb_profile", R"({"name":"Mya","location":{"name":"Yangon"}})"}};
    // The person must be known before a token is issued for them. The token is tied to both the
    // person's id, 1234, and the configured application id.
    server_->Facebook().AddPerson({{{"id", "1234"}, {"name", "Mya"}}, true, {}});
    fields["fb_access_token"] =
        server_->Facebook().IssueToken("1234", settings_.facebookAppId, {"public_profile"});
    auto a = Body(PostApp("/user/social_authenticate", fields));
    ASSERT_EQ(a["code"], 200) << a.dump();
    EXPECT_EQ(a["user"]["name"], "Mya");
    // The profile is sent as JSON text in a form field but comes back as a nested object.
    EXPECT_EQ(a["user"]["fb_profile"]["location"]["name"], "Yangon");
    // The same fb_id finds the account made by the first call, so repeating the sign-in creates no
    // second user.
    auto b = Body(PostApp("/user/social_authenticate", fields));
    EXPECT_EQ(a["user"]["_id"], b["user"]["_id"]);
    EXPECT_EQ(Code(PostApp("/user/social_authenticate", {{"fb_id", ""}})), 400);
}

TEST_F(ServerTest, BannedAccountsCannotSignInAndBalanceRepliesShowTheBan) {
    std::string token = Register("banned@example.com", "banned-pass");
    auto userId = Body(GetApp("/user", {}, token))["user"]["_id"]["$oid"].get<std::string>();
    // The ban is set directly in the store while the user's token is still held, so the next call
    // arrives with a token issued before the ban.
    server_->Store().Players().SetBanned(userId, true);

    // A balance update answers 200 with the ban, so the app shows its banned box; nothing changes.
    auto r = PostSigned("/v2/player/credits",
                        {{"credits_to_add", "100"}, {"iap_id", "x"}, {"game_type", "y"}}, token);
    ASSERT_EQ(Code(r), 200);
    EXPECT_TRUE(Body(r)["message"]["is_banned"].get<bool>());
    // The request asked for 100 more credits; the balance is still the opening bonus.
    EXPECT_EQ(Body(r)["message"]["credits"], settings_.bonusCredits);

    // The password is right, so this is 403 and not the 401 of a failed sign-in.
    EXPECT_EQ(Code(PostApp("/user/authenticate",
                           {{"email", "banned@example.com"}, {"password", "banned-pass"}})),
              403);
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, token)), 401);
    EXPECT_EQ(Code(PostApp("/user/authorize", {}, token)), 401) << "the token was revoked";
}

TEST_F(ServerTest, UserCreditsPhoneAndFacebookUpdatesAnswerWithTheUser) {
    std::string token = Register("user@example.com");
    auto r = PostApp("/user/credits", {{"credits_to_add", "40"}, {"reason", "test"}}, token);
    ASSERT_EQ(Code(r), 200) << r.body;
    // This balance starts at 0, so adding 40 gives exactly 40. Spending 41 would take it to -1 and
    // is refused, and text in place of a number is refused too.
    EXPECT_EQ(Body(r)["message"]["credits"], 40);
    EXPECT_EQ(
        Code(PostApp("/user/credits", {{"credits_to_add", "-41"}, {"reason", "spend"}}, token)),
        400);
    EXPECT_EQ(Code(PostApp("/user/credits", {{"credits_to_add", "ten"}}, token)), 400);
    EXPECT_EQ(Code(PostApp("/user/credits", {{"credits_to_add", "1"}}, "")), 401);

    r = PostApp("/user/update_fbprofile", {{"fb_id", "777"}, {"fb_profile", R"({"name":"F"})"}},
                token);
    EXPECT_EQ(Body(r)["message"]["fb_id"], "777");
    std::string other = Register("other@example.com");
    // The id 777 was linked to the first user just above, so a second account cannot claim it.
    EXPECT_EQ(Code(PostApp("/user/update_fbprofile", {{"fb_id", "777"}}, other)), 409);

    // An unverified number is stored but not marked verified.
    r = PostApp("/user/ph_no", {{"ph_no", "09791234567"}}, token);
    EXPECT_EQ(Body(r)["message"]["ph_telenor"], "09791234567");
    EXPECT_FALSE(Body(r)["message"]["ph_telenor_verified"].get<bool>());
    // Text that is not a phone number is refused, even though the request carries a valid token.
    EXPECT_EQ(Code(PostApp("/user/ph_no", {{"ph_no", "call me"}}, token)), 400);
}

std::string Lower(std::string text) {
    for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What the app counts as a finished verification: both phrases on the page.
bool ReadsAsVerified(const std::string& page) {
    const std::string lower = Lower(page);
    return lower.find("verify your phone number") != std::string::npos &&
           lower.find("verified") != std::string::npos;
}

std::string PageCode(const std::string& page) {
    std::smatch m;
    return std::regex_search(page, m, std::regex("id=\"code\">([0-9]{6})<")) ? m[1].str() : "";
}

// The hidden field of the page's form that names the account.
std::string PageTicket(const std::string& page) {
    std::smatch m;
    return std::regex_search(page, m, std::regex("name=\"ticket\" value=\"([0-9a-f]+)\""))
               ? m[1].str()
               : "";
}

TEST_F(ServerTest, PhoneVerificationPageThenUpdateMarksTheNumberVerified) {
    std::string token = Register("phone@example.com");
    auto page = client_->Get("/account_kit?ph_no=09991234567&access_token=" + token);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(Lower(page.body).find("verify your phone number"), std::string::npos);
    EXPECT_FALSE(ReadsAsVerified(page.body)) << "the first page must not read as success";
    const std::string code = PageCode(page.body);
    ASSERT_FALSE(code.empty()) << page.body;

    // As the page's form sends it: the number and the ticket, no token.
    const Form form = {{"ph_no", "09991234567"}, {"ticket", PageTicket(page.body)}};
    EXPECT_EQ(page.body.find(token), std::string::npos) << "the page does not show the token";
    auto wrong = client_->Post("/account_kit",
                               With(form, {{"code", code == "000000" ? "111111" : "000000"}}));
    EXPECT_EQ(wrong.status, 400);
    EXPECT_FALSE(ReadsAsVerified(wrong.body));
    auto done = client_->Post("/account_kit", With(form, {{"code", code}}));
    EXPECT_TRUE(ReadsAsVerified(done.body)) << done.body;

    auto r = PostApp("/user/ph_no", {{"ph_no", "09991234567"}}, token);
    EXPECT_EQ(Body(r)["message"]["ph_ooredoo"], "09991234567");
    EXPECT_TRUE(Body(r)["message"]["ph_ooredoo_verified"].get<bool>());
    // Sent again (a retry), the number keeps its verification.
    r = PostApp("/user/ph_no", {{"ph_no", "09991234567"}}, token);
    EXPECT_TRUE(Body(r)["message"]["ph_ooredoo_verified"].get<bool>());

    // The page escapes what it echoes.
    auto hostile = client_->Get("/account_kit?ph_no=%3Cscript%3E&access_token=" + token);
    EXPECT_EQ(hostile.body.find("<script>"), std::string::npos);
    hostile = client_->Get("/account_kit?ph_no=09991234567&access_token=%3Cscript%3E");
    EXPECT_EQ(hostile.body.find("<script>"), std::string::npos);
}

TEST_F(ServerTest, AVerifiedNumberBelongsToTheAccountThatEnteredItsCodeForAWhile) {
    const std::string phone = "+959777123456";
    const std::string address = "/account_kit?ph_no=%2B959777123456";
    // Signed out: no code, and nothing the app could take for a success.
    auto page = client_->Get(address);
    EXPECT_EQ(page.status, 401);
    EXPECT_TRUE(PageCode(page.body).empty()) << page.body;
    EXPECT_FALSE(ReadsAsVerified(page.body)) << page.body;
    EXPECT_FALSE(ReadsAsVerified(
        client_->Post("/account_kit", {{"ph_no", phone}, {"code", "123456"}}).body));
    page = client_->Get(address, {{"Authorization", "Bearer not-a-token"}});
    EXPECT_EQ(page.status, 401);

    // The owner enters the code, with its token as a bearer header.
    const std::string owner = Register("owner@example.com");
    const std::map<std::string, std::string> bearer = {{"Authorization", "Bearer " + owner}};
    page = client_->Get(address, bearer);
    const std::string code = PageCode(page.body);
    ASSERT_FALSE(code.empty()) << page.body;
    ASSERT_TRUE(ReadsAsVerified(
        client_->Post("/account_kit", {{"ph_no", phone}, {"code", code}}, bearer).body));

    // Another account neither gets the verification nor can use the code.
    const std::string other = Register("other-phone@example.com");
    auto r = PostApp("/user/ph_no", {{"ph_no", phone}}, other);
    ASSERT_EQ(Code(r), 200) << r.body;
    EXPECT_FALSE(Body(r)["message"]["ph_telenor_verified"].get<bool>());
    EXPECT_EQ(Code(PostApp("/sms/verify", {{"ph_no", phone}, {"code", code}}, other)), 404);
    EXPECT_FALSE(ReadsAsVerified(
        client_->Post("/account_kit", {{"ph_no", phone}, {"code", code}, {"access_token", other}})
            .body));

    r = PostApp("/user/ph_no", {{"ph_no", phone}}, owner);
    EXPECT_TRUE(Body(r)["message"]["ph_telenor_verified"].get<bool>());

    // A verification the app does not store in time lapses.
    const std::string late = Register("late@example.com");
    const std::string lateCode = PageCode(client_->Get(address + "&access_token=" + late).body);
    ASSERT_FALSE(lateCode.empty());
    ASSERT_TRUE(ReadsAsVerified(
        client_
            ->Post("/account_kit", {{"ph_no", phone}, {"code", lateCode}, {"access_token", late}})
            .body));
    server_->Store().AdvanceClock(devserver::PhoneCodeStore::kVerifiedLifetimeSeconds + 1);
    r = PostApp("/user/ph_no", {{"ph_no", phone}}, late);
    server_->Store().AdvanceClock(-(devserver::PhoneCodeStore::kVerifiedLifetimeSeconds + 1));
    EXPECT_FALSE(Body(r)["message"]["ph_telenor_verified"].get<bool>());
}

TEST_F(ServerTest, SmsVerifyChecksTheIssuedCode) {
    std::string token = Register("sms@example.com");
    EXPECT_EQ(Code(PostApp("/sms/verify", {{"ph_no", "09251234567"}, {"code", "123456"}}, token)),
              404);
    const std::string userId = Body(PostApp("/user/authorize", {}, token))["user"]["_id"]["$oid"];
    std::string code = server_->Store().PhoneCodes().Issue("09251234567", userId).code;
    EXPECT_EQ(Code(PostApp("/sms/verify", {{"ph_no", "09251234567"}, {"code", code + "0"}}, token)),
              400);
    auto r = PostApp("/sms/verify", {{"ph_no", "09251234567"}, {"code", code}}, token);
    ASSERT_EQ(Code(r), 200) << r.body;
    EXPECT_TRUE(Body(r)["message"]["ph_mpt_verified"].get<bool>());
    server_->Store().PhoneCodes().Issue("09251234568", userId);
    for (int i = 0; i < 5; ++i)
        PostApp("/sms/verify", {{"ph_no", "09251234568"}, {"code", "x"}}, token);
    EXPECT_EQ(Code(PostApp("/sms/verify", {{"ph_no", "09251234568"}, {"code", "x"}}, token)), 429);
}

} // namespace
} // namespace devserver_test
