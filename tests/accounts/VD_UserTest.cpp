// The account requests as the server saw them, the sign-in, authorize, registration,
// user-info and logout replies, and the user record read from its object.
#include "accounts/VD_User.h"

#include "accounts/VD_Player.h"
#include "client/VD_Events.h"
#include "engine/core/Log.h"
#include "profile/VD_Profile.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/support/RefuseWrites.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using accounts_test::AccountsFixture;
using client_test::Seen;

// Sends account requests through VD_User to a scripted server and checks what went out, what was
// stored and who was told. Most tests set a reply with RespondWith, send with a callback made by
// Hear, and wait with Settle before reading results. The outcome is then read from the stored
// profile keys, the cached GlobalVariables records, the VD_Events listeners and the refresh
// counters. Stored keys and cached records are separate, so several tests fill the cache first to
// see whether a reply renews it. The last tests read the user record straight from JSON, without a
// request.
constexpr const char* kSignInReply = R"({"code":200,
    "user":{"_id":{"$oid":"u-1"},"name":"Aye","locale":"my"},
    "player":{"_id":{"$oid":"p-1"},"user_id":"u-1","name":"Aye","credits":30},
    "token":{"token":"tok-new"}})";

class UserTest : public AccountsFixture {
protected:
    // A finished request's outcome, with the stored sign-in as the caller's callback saw it.
    struct Heard {
        // Adds up over all requests that share one Heard, so a second request in the same test
        // waits for 2, not 1.
        int calls = 0;
        // userThen is a copy taken inside the callback; comparing it later with the stored user
        // shows whether storing came before calling back.
        std::string text, userThen;
    };
    // The returned callback holds h by reference, so h must stay in scope until the request has
    // finished.
    VD_Resource::Callback Hear(Heard& h) {
        return [&h](const engine::HttpResult& r) {
            ++h.calls;
            h.text = r.text();
            h.userThen = VD_Profile::User();
            return 0;
        };
    }
    // Fills the three keys that LoggedIn looks at, with no request. An empty string counts as a
    // missing key.
    void SignedInAs(const char* user, const char* player, const char* token) {
        VD_Profile::User(user);
        VD_Profile::Player(player);
        VD_Profile::AccessToken(token);
    }
};

struct RequestCase {
    const char* name;
    // Wraps the call with its arguments, so static calls and calls on a temporary VD_User can
    // share one test body.
    std::function<void(VD_Resource::Callback)> send;
    const char* method;
    const char* path;
    std::map<std::string, std::string> fields; // "<absent>" where a field must not be sent
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on a
// failure instead of its raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class UserRequests : public UserTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(UserRequests, ReachTheServerWithTheirFields) {
    const RequestCase& c = GetParam();
    // Stored before the request is sent, because the access_token field is expected to carry the
    // stored value.
    VD_Profile::AccessToken("tok-9");
    Heard h;
    c.send(Hear(h));
    // The request is complete once the callback has run; only then does Last() speak of this
    // case's request.
    Settle(h.calls, 1);
    Seen s = Last();
    EXPECT_EQ(s.method, c.method);
    EXPECT_EQ(s.path, c.path);
    // The application fields come with every account request.
    EXPECT_EQ(s.param("app_id"), "app-17");
    EXPECT_EQ(s.param("access_token"), "tok-9");
    // Only the presence of this field is checked, not its value.
    EXPECT_NE(s.param("random_seed"), "<absent>");
    // Checks the listed fields only: an extra field passes unless its row names it with
    // "<absent>". The empty list of Refresh therefore adds nothing to the common checks above.
    for (const auto& [name, value] : c.fields) EXPECT_EQ(s.param(name), value) << name;
}

// Each row becomes a test of its own. Some values are chosen to break careless code: "pw&=1" holds
// the characters that separate fields in form encoding, and 12345678901 credits exceed the 32-bit
// limit of 2147483647, so the amount must stay 64 bits wide all the way.
INSTANTIATE_TEST_SUITE_P(
    Operations, UserRequests,
    ::testing::Values(
        RequestCase{"Guest",
                    [](auto cb) { VD_User::LoginAsGuest(cb); },
                    "POST",
                    "//user/authenticate/guest",
                    {{"device_id", "123456"}}},
        RequestCase{"Authenticate",
                    [](auto cb) { VD_User::Authenticate("a@b.mm", "pw&=1", cb); },
                    "POST",
                    "/user/authenticate",
                    {{"email", "a@b.mm"},
                     {"password", "pw&=1"},
                     {"bonus_credits", "500"},
                     {"device_id", ""}}},
        RequestCase{"Register",
                    [](auto cb) {
                        // The caller passes no gcm_device_token, phone_no, country_code or
                        // bonus_credits, yet the row expects them: Register fills these in itself.
                        VD_User::Register("Aye", "aye", "a@b.mm", 7, "01/02/2020", "Male", "fb-1",
                                          R"({"id":"fb-1"})", "pw", cb);
                    },
                    "POST",
                    "/user/register",
                    {{"name", "Aye"},
                     {"username", "aye"},
                     {"age", "7"},
                     {"birthday", "01/02/2020"},
                     {"gender", "Male"},
                     {"gcm_device_token", "not_compatible"},
                     {"phone_no", ""},
                     {"country_code", "mm"},
                     {"fb_id", "fb-1"},
                     {"fb_profile", R"({"id":"fb-1"})"},
                     {"bonus_credits", "500"},
                     {"password", "pw"}}},
        RequestCase{"Facebook",
                    [](auto cb) {
                        // The phone field is called ph_no here but phone_no in the Register row;
                        // both are expected to arrive empty.
                        VD_User::AuthenticateWithFacebook("a@b.mm", 9, "fb-2", "{}", "EAALtoken",
                                                          cb);
                    },
                    "POST",
                    "/user/social_authenticate",
                    {{"email", "a@b.mm"},
                     {"age", "9"},
                     {"fb_id", "fb-2"},
                     {"fb_profile", "{}"},
                     {"ph_no", ""},
                     {"country_code", "mm"},
                     {"device_id", ""},
                     {"fb_access_token", "EAALtoken"}}},
        RequestCase{"Authorize",
                    [](auto cb) { VD_User::Authorize(cb); },
                    "POST",
                    "/user/authorize",
                    {{"device_id", ""}, {"bonus_credits", "500"}}},
        RequestCase{"Logout",
                    [](auto cb) { VD_User::Logout(cb); },
                    "POST",
                    "/user/logout",
                    {{"device_id", "<absent>"}}},
        RequestCase{"Refresh", [](auto cb) { VD_User::RefreshUserData(cb); }, "GET", "/user", {}},
        RequestCase{"Credits",
                    [](auto cb) { VD_User::AddCredits(12345678901LL, "rewarded_1000", cb); },
                    "POST",
                    "/user/credits",
                    {{"credits_to_add", "12345678901"}, {"reason", "rewarded_1000"}}},
        RequestCase{"Phone",
                    [](auto cb) { VD_User::UpdatePhoneNumber("09123", cb); },
                    "POST",
                    "/user/ph_no",
                    {{"ph_no", "09123"}}},
        RequestCase{"Verify",
                    [](auto cb) { VD_User().VerifyPhoneNumberInternal("09123", "4321", cb); },
                    "POST",
                    "/sms/verify",
                    {{"ph_no", "09123"}, {"code", "4321"}}},
        RequestCase{
            "Facebook profile",
            [](auto cb) { VD_User().UpdateFB("fb-3", R"({"name":"A"})", cb); },
            "POST",
            "/user/update_fbprofile",
            {{"fb_id", "fb-3"}, {"fb_profile", R"({"name":"A"})"}, {"bonus_credits", "500"}}}),
    [](const auto& info) {
        // GoogleTest does not accept blanks in a parameter name, so "Facebook profile" becomes
        // "Facebookprofile". Names must still differ once the blanks are gone.
        std::string n = info.param.name;
        std::erase(n, ' ');
        return n;
    });

TEST_F(UserTest, ASignInStoresTokenUserAndPlayerThenCallsBack) {
    RespondWith(kSignInReply);
    int registered = 0;
    // Adding v counts only the events that carry true, so the 1 expected below means the event
    // came once with that value.
    VD_Events::onUserRegistered.Add([&](bool v) { registered += v; });
    // Created before the request, so that what is logged while the reply is handled falls within
    // the capture.
    engine::LogCapture log;
    Heard h;
    VD_User::LoginAsGuest(Hear(h));
    Settle(h.calls, 1);
    EXPECT_TRUE(VD_User::LoggedIn());
    EXPECT_EQ(VD_Profile::AccessToken(), "tok-new");
    // The user gains the stored player's id, which the server's object lacked.
    auto user = nlohmann::ordered_json::parse(VD_Profile::User());
    EXPECT_EQ(user["player_id"], "p-1");
    EXPECT_EQ(h.userThen, VD_Profile::User()); // stored before the caller heard of it
    EXPECT_EQ(VD_Player::ID(), "p-1");
    EXPECT_EQ(GlobalVariables::Player()["credits"], 30);
    // The cached user must carry the added player_id as well, not just the stored text.
    EXPECT_EQ(GlobalVariables::User()["player_id"], "p-1");
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(Refreshes(), 1u);
    EXPECT_EQ(ConfigurationRequests(), 0u) << "a refresh without force";
    EXPECT_TRUE(log.Contains("Callback Authenticate"));
}

TEST_F(UserTest, AnEmptyTokenKeepsTheStoredOneButStillSignsIn) {
    VD_Profile::AccessToken("tok-old");
    // The two ids come in different shapes, an "$oid" object for the user and plain text for the
    // player, and the player's must be understood in either.
    RespondWith(R"({"code":200,"user":{"_id":{"$oid":"u-2"}},"player":{"_id":"p-2"},
                    "token":{"token":""}})");
    Heard h;
    VD_User::Authenticate("a@b.mm", "pw", Hear(h));
    Settle(h.calls, 1);
    EXPECT_EQ(VD_Profile::AccessToken(), "tok-old");
    EXPECT_EQ(VD_Player::ID(), "p-2"); // a plain-text player id
    // Searches the raw stored text, so it also relies on the JSON being written without a space
    // after the colon.
    EXPECT_NE(VD_Profile::User().find(R"("player_id":"p-2")"), std::string::npos);
}

TEST_F(UserTest, ASignInThatCannotBeStoredWholeLeavesThePreviousOneWhole) {
    const char* oldUser = R"({"_id":{"$oid":"u-0"},"player_id":"p-0"})";
    const char* oldPlayer = R"({"_id":{"$oid":"p-0"},"credits":5})";
    // The old sign-in has to be stored before writes of "User" are refused, or there would be no
    // previous user to keep.
    SignedInAs(oldUser, oldPlayer, "tok-old");
    // The last of the three keys written fails: the other two must not be written either.
    testing_support::RefuseWritesOf(engine::PreferenceStore::Default().File(), "User");
    RespondWith(kSignInReply);
    engine::LogCapture log;
    Heard h;
    VD_User::LoginAsGuest(Hear(h));
    Settle(h.calls, 1);
    EXPECT_EQ(VD_Profile::AccessToken(), "tok-old");
    EXPECT_EQ(VD_Profile::Player(), oldPlayer);
    EXPECT_EQ(VD_Profile::User(), oldUser);
    // The cached records follow what is stored.
    EXPECT_EQ(VD_Player::ID(), "p-0");
    // 5 is the old player's credits; the reply's 30 would mean that the cache had run ahead of the
    // store.
    EXPECT_EQ(GlobalVariables::Player()["credits"], 5);
    EXPECT_TRUE(log.Contains("\"User\" were not stored"));
    // The failed store neither swallows the caller's callback nor repeats it.
    EXPECT_EQ(h.calls, 1);
}

// The sign-in screen that asked tells the refusal (in its box); the record adds no toast.
TEST_F(UserTest, ARefusedSignInLeavesTheTellingToItsScreenAndStoresNothing) {
    RespondWith(R"({"code":401,"message":"Wrong password"})");
    Heard h;
    VD_User::Authenticate("a@b.mm", "pw", Hear(h));
    Settle(h.calls, 1);
    EXPECT_FALSE(Up(toast));
    // Nothing was stored beforehand, so an empty user means that the refusal wrote nothing.
    EXPECT_EQ(VD_Profile::User(), "");
    EXPECT_EQ(Refreshes(), 0u);
}

TEST_F(UserTest, ASignInReplyWithAnotherCodeOrNoJsonChangesNothing) {
    // Three ways to fail: a complete sign-in whose code alone is wrong, text that is not JSON, and
    // valid JSON that is an array, where a lookup by key would throw.
    for (const char* body : {R"({"code":500,"user":{},"player":{},"token":{"token":"t"}})",
                             "<html>busy</html>", R"([1,2])"}) {
        RespondWith(body);
        Heard h;
        VD_User::LoginAsGuest(Hear(h));
        Settle(h.calls, 1);
        // The caller gets the body untouched even when it could not be parsed.
        EXPECT_EQ(h.text, body);
        EXPECT_EQ(VD_Profile::Player(), "") << body;
        EXPECT_EQ(VD_Profile::AccessToken(), "") << body;
        EXPECT_FALSE(Up(toast)) << body;
    }
}

TEST_F(UserTest, WithoutAConnectionEveryHandlerStillCallsBack) {
    SignedInAs(R"({"name":"kept"})", R"({"_id":"p"})", "tok");
    GoOffline();
    int refreshed = 0;
    // Counts every firing whatever its argument, since none at all is expected.
    VD_Events::onUserRefresh.Add([&](bool) { ++refreshed; });
    Heard h;
    // One Heard collects all four requests, so the 4 awaited below is their sum: guest sign-in,
    // authorize, registration and phone number.
    VD_User::LoginAsGuest(Hear(h));
    VD_User::Authorize(Hear(h));
    VD_User::Register("n", "u", "e", 0, "b", "Male", "", "", "p", Hear(h));
    VD_User::UpdatePhoneNumber("09", Hear(h));
    Settle(h.calls, 4);
    EXPECT_EQ(VD_Profile::User(), R"({"name":"kept"})");
    EXPECT_EQ(VD_Profile::AccessToken(), "tok");
    EXPECT_EQ(refreshed, 0); // the user-info handler fires only when a reply came
    EXPECT_EQ(Refreshes(), 0u);
}

TEST_F(UserTest, AuthorizeStoresQuietlyAndRefreshes) {
    int registered = 0;
    // Ignores the argument, unlike the sign-in test: even an event carrying false would break the
    // expected 0.
    VD_Events::onUserRegistered.Add([&](bool) { ++registered; });
    RespondWith(kSignInReply);
    Heard h;
    VD_User::Authorize(Hear(h));
    Settle(h.calls, 1);
    EXPECT_EQ(VD_Profile::AccessToken(), "tok-new");
    EXPECT_EQ(GlobalVariables::Player()["_id"]["$oid"], "p-1");
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(Refreshes(), 1u);
    EXPECT_EQ(ConfigurationRequests(), 0u) << "a refresh without force";

    // The refused refresh comes on top of the sign-in stored above, and its code 402 must leave
    // those three keys in place.
    RespondWith(R"({"code":402,"message":"Expired"})");
    VD_User::RefreshUserData(Hear(h));
    Settle(h.calls, 2);
    EXPECT_FALSE(Up(toast)); // the authorize handler shows no toast
    EXPECT_TRUE(VD_User::LoggedIn());
}

TEST_F(UserTest, AnAuthorizeReplyWithoutATokenSignsNobodyIn) {
    // The token object is missing altogether here, not present with an empty text as in the
    // empty-token test.
    RespondWith(R"({"code":200,"user":{"_id":{"$oid":"u-1"}},"player":{"_id":"p-1"}})");
    Heard h;
    VD_User::Authorize(Hear(h));
    Settle(h.calls, 1);
    EXPECT_EQ(VD_Profile::Player(), "");
    EXPECT_EQ(VD_Profile::User(), "");
    EXPECT_EQ(Refreshes(), 0u);

    // A sign-in reply needs no token to store the user and the player.
    VD_User::Authenticate("a@b.mm", "pw", Hear(h));
    // RespondWith was not called again, so the same body answers this request; only the handler
    // that reads it differs.
    Settle(h.calls, 2);
    EXPECT_EQ(VD_Player::ID(), "p-1");
}

TEST_F(UserTest, RegistrationStoresButLeavesTheCachedPlayerToBeReadAgain) {
    SignedInAs("{}", R"({"_id":"old","name":"Old"})", "tok");
    // This read fills the cache. Without it the later read would load the new player anyway and
    // prove nothing about the old copy being dropped.
    EXPECT_EQ(GlobalVariables::Player()["name"], "Old"); // kept from now on
    int registered = 0;
    VD_Events::onUserRegistered.Add([&](bool) { ++registered; });
    RespondWith(kSignInReply);
    Heard h;
    VD_User::Register("Aye", "aye", "a@b.mm", 0, "b", "Male", "", "", "pw", Hear(h));
    Settle(h.calls, 1);
    EXPECT_EQ(VD_Profile::AccessToken(), "tok-new");
    EXPECT_EQ(VD_Player::ID(), "p-1");
    EXPECT_EQ(GlobalVariables::Player()["name"], "Aye"); // read from the new "Player"
    // Registration stores what a sign-in does, but announces no registered user and starts no
    // refresh.
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(Refreshes(), 0u);
}

TEST_F(UserTest, UserInfoRepliesStoreOnlyOnSuccessButAlwaysAnnounce) {
    SignedInAs(R"({"name":"before"})", "{}", "tok");
    int refreshed = 0;
    VD_Events::onUserRefresh.Add([&](bool v) { refreshed += v; });
    // Shown by hand, so that finding it gone below proves that the reply's handler hides it, even
    // for a refusal.
    busy->Show();
    RespondWith(R"({"code":401,"message":"Not signed in"})");
    Heard h;
    VD_User::UpdatePhoneNumber("09", Hear(h));
    Settle(h.calls, 1);
    EXPECT_EQ(VD_Profile::User(), R"({"name":"before"})");
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(Up(busy));

    // On success "message" is the user object itself, while in the refusal above it is a text;
    // only the object may replace the stored user.
    RespondWith(R"({"code":200,"message":{"name":"after","ph_mpt":"09"}})");
    VD_User::UpdatePhoneNumber("09", Hear(h));
    Settle(h.calls, 2);
    EXPECT_EQ(VD_User::User().ph_mpt, "09");
    EXPECT_EQ(GlobalVariables::User()["name"], "after");
    EXPECT_EQ(refreshed, 2);
}

TEST_F(UserTest, CreditsWithoutACallbackKeepTheRecordsOwn) {
    RespondWith(R"({"code":200,"message":{"credits":7}})");
    int own = 0;
    VD_User user;
    // UpdateCredits gets no callback below, so this one, set on the record, must be the one that
    // runs.
    user.callbackMiddleware = [&](const engine::HttpResult&) { return ++own; };
    user.UpdateCredits(5, "bonus");
    ASSERT_TRUE(RunUntil([&] { return own == 1; }));
    // The 7 is the server's total. The 5 that was sent is not added locally.
    EXPECT_EQ(VD_User::User().credits, 7);
}

TEST_F(UserTest, LogoutClearsTheSignInOnlyWhenNobodyElseAnswers) {
    SignedInAs(R"({"name":"a"})", R"({"_id":"p"})", "tok");
    RespondWith(R"({"code":200,"message":"Signed out"})");
    Heard h;
    VD_User::Logout(Hear(h));
    Settle(h.calls, 1);
    EXPECT_TRUE(VD_User::LoggedIn()); // the caller's callback must clear it

    // Fills the cache, so that the null at the end shows it was cleared and not merely never read.
    GlobalVariables::Player(); // kept
    VD_User::Logout();
    // With no callback to count, the emptied user is the sign that the reply has been handled.
    ASSERT_TRUE(RunUntil([&] { return VD_Profile::User().empty(); }));
    EXPECT_EQ(Last().path, "/user/logout");
    EXPECT_EQ(VD_Profile::Player(), "");
    // The token outlives the logout; LoggedIn turns false because the user and the player are
    // empty.
    EXPECT_EQ(VD_Profile::AccessToken(), "tok");
    EXPECT_FALSE(VD_User::LoggedIn());
    EXPECT_TRUE(GlobalVariables::Player().is_null());
}

TEST_F(UserTest, SignedInNeedsAllThreeKeys) {
    // An empty object is enough for a key to count as present; LoggedIn asks for no id inside it.
    SignedInAs("{}", "{}", "");
    EXPECT_FALSE(VD_User::LoggedIn());
    VD_Profile::AccessToken("t");
    EXPECT_TRUE(VD_User::LoggedIn());
    VD_Profile::Player("");
    EXPECT_FALSE(VD_User::LoggedIn());
}

TEST(UserRecord, ReadsEveryFieldWithTheReadersDefaults) {
    VD_User u(nlohmann::ordered_json::parse(R"({
        "_id":{"$oid":"u-7"}, "player_id":"p-7", "device_web_udid":"d", "locale":"my",
        "gender":"Female", "username":"aye", "name":"Aye", "email":"a@b.mm", "fb_id":"fb",
        "country_code":"mm", "platform":"android", "ph_ooredoo":"0997", "ph_telenor":"0977",
        "ph_mpt":"0925", "ph_mytel":"0969", "ph_ooredoo_verified":true,
        "ph_telenor_verified":"TRUE", "ph_mpt_verified":"no", "images":{"a":"b"},
        "fb_profile":{"cover":{"source":"c"},"birthday":"01/02/2015",
                      "location":{"name":"Yangon"}},
        "age":"7", "credits":2147483648, "profile_picture":"ignored"})"));
    EXPECT_EQ(u.my_id, "u-7");
    EXPECT_EQ(u.player_id, "p-7");
    EXPECT_EQ(u.locale, "my");
    EXPECT_EQ(u.username, "aye");
    EXPECT_EQ(u.ph_mytel, "0969");
    EXPECT_TRUE(u.ph_ooredoo_verified);
    // The flags are given as a boolean, as "TRUE", as "no" and, for ph_mytel, not at all; the
    // first two read as true and the others as false.
    EXPECT_TRUE(u.ph_telenor_verified);
    EXPECT_FALSE(u.ph_mpt_verified);
    EXPECT_FALSE(u.ph_mytel_verified);
    EXPECT_EQ(u.images["a"], "b");
    // cover, birthday and location are taken from inside fb_profile, and location keeps just the
    // place's name.
    EXPECT_EQ(u.cover["source"], "c");
    EXPECT_EQ(u.birthday, "01/02/2015");
    EXPECT_EQ(u.location, "Yangon");
    // The age arrives as the text "7" and is read as a number.
    EXPECT_EQ(u.age, 7);
    // 2147483648 is one more than a signed 32-bit integer holds; the reader falls back to 0
    // instead of wrapping to a negative number.
    EXPECT_EQ(u.credits, 0); // beyond 32 bits
    EXPECT_EQ(u.profile_picture, "");

    // The user's id becomes the player's user_id, while the player's own id stays empty.
    VD_Player p = u.toPlayer();
    EXPECT_EQ(p.user_id, "u-7");
    EXPECT_EQ(p.fb_id, "fb");
    EXPECT_EQ(p.name, "Aye");
    EXPECT_EQ(p.my_id, "");
    EXPECT_EQ(p.credits, 0);
    // Compares the whole text, so the order of the keys matters too. country_code is empty
    // although the user's JSON had "mm": toPlayer does not carry it over.
    EXPECT_EQ(
        p.toJson().dump(),
        R"({"_id":"","user_id":"u-7","fb_id":"fb","name":"Aye","credits":0,"gems":0,"country_code":""})");
}

TEST_F(UserTest, TheStoredUserAndItsLocale) {
    EXPECT_EQ(VD_User::User().my_id, "");
    EXPECT_EQ(VD_User::Locale(), "n/a");
    // Text that does not parse gives a record with default values, not an exception.
    VD_Profile::User("not json");
    EXPECT_EQ(VD_User::User().name, "");
    VD_Profile::User(R"({"_id":"plain","locale":"en","name":{"en":"x"}})");
    EXPECT_EQ(VD_User::Locale(), "en");
    EXPECT_EQ(VD_User::User().my_id, ""); // a user's id is only ever "$oid"
    // A name that is an object, not a text, is kept as its JSON text.
    EXPECT_EQ(VD_User::User().name, R"({"en":"x"})");
}

} // namespace
