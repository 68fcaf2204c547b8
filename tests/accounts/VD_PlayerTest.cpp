// The player record, its signed balance and counter requests, the balance, player-info and
// key-value replies with the ban check, and the client core's player-update reply.
#include "accounts/VD_Player.h"

#include "accounts/VD_Combinations.h"
#include "accounts/VD_PlayerBase.h"
#include "client/VD_Events.h"
#include "client/VD_OfflineCacheManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Files.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "tests/accounts/AccountsFixture.h"
#include "tests/client/JwtCheck.h"
#include "text/Localisation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

using accounts_test::AccountsFixture;
using client_test::Seen;
using client_test::Verify;

// Starts each test signed in as player p-1 with 10 credits. A test sets the server's reply, sends
// a request, settles until its callback has been counted, then compares the stored record, the
// refresh count and the boxes with that starting state.
class PlayerTest : public AccountsFixture {
protected:
    void SetUp() override {
        AccountsFixture::SetUp();
        VD_Profile::User(R"({"_id":{"$oid":"u-1"}})");
        VD_Profile::Player(R"({"_id":{"$oid":"p-1"},"credits":10})");
        VD_Profile::AccessToken("tok-5");
        VD_Profile::AppSecret("app-secret-1");
        // Adding the bool counts only refreshes announced with true; one announced with false
        // leaves the number unchanged.
        VD_Events::onPlayerRefresh.Add([this](bool v) { refreshed += v; });
    }
    // The returned callback holds a reference to the test's counter, so the test must settle its
    // requests before that variable goes out of scope.
    VD_Resource::Callback Count(int& calls) {
        return [&calls](const engine::HttpResult&) { return ++calls; };
    }
    // No request of the app is answered by the key-value handler: a plain one stands in.
    void SendKeyValue(int& calls) {
        // The reply arrives after this function has returned. The lambda's shared pointer keeps
        // the carrier alive until then, and the carrier passes the result on to the counting
        // callback.
        auto carrier = std::make_shared<VD_PlayerBase>();
        carrier->callBackMiddleware = Count(calls);
        VD_Resource::Get("/kv", std::nullopt, [carrier](const engine::HttpResult& r) {
            return carrier->callbackUpdateKeyValueField(r);
        });
    }
    int refreshed = 0;
};

// `send` hides the different argument lists, so one test body can check every request. `body`
// lists only the parameters to compare; the Gems case, for example, says nothing about game_type.
struct SignedCase {
    const char* name;
    std::function<void(VD_Resource::Callback)> send;
    const char* path;
    std::map<std::string, std::string> body;
};
// Found by GoogleTest through the argument's type, so a failing case is printed by its name
// instead of as the raw bytes of the struct.
void PrintTo(const SignedCase& c, std::ostream* os) {
    *os << c.name;
}

class SignedRequests : public PlayerTest, public ::testing::WithParamInterface<SignedCase> {};

// The two headers are signed with different keys: app_info with the app's own, app_auth with the
// one SetUp stored in the profile. The app key and access token must be found inside them and
// nowhere among the plain parameters.
TEST_P(SignedRequests, CarryTheSignedHeadersInPlaceOfTheAppFields) {
    const SignedCase& c = GetParam();
    int calls = 0;
    c.send(Count(calls));
    Settle(calls, 1);
    Seen s = Last();
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.path, c.path);
    for (const auto& [name, value] : c.body) EXPECT_EQ(s.param(name), value) << name;
    // "<absent>" stands for a parameter that was not sent, which an empty value would not prove.
    EXPECT_EQ(s.param("app_key"), "<absent>");
    EXPECT_EQ(s.param("access_token"), "<absent>");
    auto info = Verify(s.header("app_info"), "SECRET-code-42");
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["app_key"], "APPKEY-9f8e7d");
    auto auth = Verify(s.header("app_auth"), "app-secret-1");
    ASSERT_TRUE(auth);
    EXPECT_EQ((*auth)["access_token"], "tok-5");
}

// The values are picked for their edges: 5000000000 does not fit in 32 bits, -3 must keep its
// sign, and "a&b" would split into two parameters if it were not escaped.
INSTANTIATE_TEST_SUITE_P(
    Updates, SignedRequests,
    ::testing::Values(
        SignedCase{
            "Credits",
            [](auto cb) { VD_PlayerBase::AddCredits(5000000000LL, "facebook_share", "kids", cb); },
            "/v2/player/credits",
            {{"credits_to_add", "5000000000"},
             {"iap_id", "facebook_share"},
             {"game_type", "kids"}}},
        SignedCase{"Gems",
                   [](auto cb) { VD_PlayerBase::AddGems(-3, "g", "kids", cb); },
                   "/v2/player/gems",
                   {{"gems_to_add", "-3"}, {"iap_id", "g"}}},
        SignedCase{"Counter",
                   [](auto cb) { VD_PlayerBase::AddCustomDataField("share_count", 1, cb); },
                   "/v2.1/player/custom_data/increase",
                   {{"amount", "1"}, {"custom_data_field", "share_count"}}},
        SignedCase{"Value",
                   [](auto cb) {
                       // The object travels as one compact JSON text in `data`, without spaces:
                       // {"n":3}.
                       VD_PlayerBase::UpdateCustomDataField("level", VD_JObject{{"n", 3}}, cb);
                   },
                   "/v2.1/player/custom_data",
                   {{"custom_data_field", "level"}, {"data", R"({"n":3})"}}},
        SignedCase{"AddText",
                   [](auto cb) { VD_PlayerBase::AddStringCustomDataField("songs", "a&b", cb); },
                   "/v2.1/player/custom_data/string/increase",
                   {{"val", "a&b"}, {"custom_data_field", "songs"}}},
        SignedCase{"RemoveText",
                   [](auto cb) { VD_PlayerBase::RemoveStringCustomDataField("songs", "a", cb); },
                   "/v2.1/player/custom_data/string/remove",
                   {{"val", "a"}, {"custom_data_field", "songs"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ABalanceReplyReplacesThePlayerEverywhere) {
    // Reading the player once fills the cache with 10 credits, so the 15 found later shows that
    // the reply renewed the cache as well as the stored text.
    GlobalVariables::Player(); // kept from the old text
    RespondWith(R"({"code":200,"message":{"_id":{"$oid":"p-1"},"credits":15,
                    "custom_data":{"share_count":1}}})");
    int calls = 0;
    VD_PlayerBase::AddCustomDataField("share_count", 1, Count(calls));
    Settle(calls, 1);
    EXPECT_EQ(VD_Player::Player()->credits, 15);
    EXPECT_EQ(VD_Player::Player()->custom_data["share_count"], 1);
    EXPECT_EQ(GlobalVariables::Player()["credits"], 15);
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(Up(messageBox));
}

TEST_F(PlayerTest, ABannedPlayerIsSignedOutBehindABoxWithoutButtons) {
    RespondWith(R"({"code":200,"message":{"_id":{"$oid":"p-1"},"is_banned":true}})");
    VD_PlayerBase::AddCredits(1, "x", "kids"); // without a callback: the handler's effects alone
    // With no callback to count, the refresh event is the sign that the reply was handled. It
    // fires for a banned player too.
    ASSERT_TRUE(RunUntil([&] { return refreshed == 1; }));
    EXPECT_TRUE(Up(messageBox));
    EXPECT_EQ(BoxTitle(), "Warning");
    EXPECT_EQ(BoxText(), "This account has been blocked. Please contact us for help.");
    // Without its button the box offers the player no way to dismiss it.
    EXPECT_FALSE(messageBox->btnEnter->gameObject()->activeSelf());
    // The logout goes out and, answered, ends the sign-in.
    RespondWith(R"({"code":200,"message":"Signed out"})");
    ASSERT_TRUE(RunUntil([&] { return VD_Profile::Player().empty(); }));
    EXPECT_EQ(Last().path, "/user/logout");
    EXPECT_FALSE(VD_Profile::SignedIn());
    runner.RunFor(10);
    EXPECT_TRUE(Up(messageBox)); // it stays up
}

// The server's words where it gave some; else a short text of the tables (the reply to the log).
struct RefusedCase {
    const char* name;
    const char* body;
    // The HTTP status, which is separate from the "code" inside the body: a refusal can arrive as
    // HTTP 200 with code 400, as in the first two cases.
    int status;
    const char* toast; // the server's words, or an identifier of the tables
};
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedBalance : public PlayerTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBalance, ShowsAToastAndKeepsThePlayer) {
    const RefusedCase& c = GetParam();
    RespondWith(c.body, c.status);
    int calls = 0;
    VD_PlayerBase::AddCredits(-100, "buy", "kids", Count(calls));
    // The caller's callback runs for a refused update as well, so callers have to look at the
    // result and cannot take the call itself as success.
    Settle(calls, 1);
    EXPECT_TRUE(Up(toast));
    // One lookup serves both kinds of expectation: an identifier gives its text from the tables,
    // and server words that are no identifier come back unchanged.
    EXPECT_EQ(ToastText(), Localisation::instance()->GetText(c.toast));
    // The raw reply must not reach the player; even where the server gave a message, only that
    // message is shown and not the JSON around it.
    EXPECT_EQ(ToastText().find(c.body), std::string::npos);
    // The -100 is not applied ahead of the reply, so a refusal has nothing to undo and the balance
    // is still 10.
    EXPECT_EQ(VD_Player::Player()->credits, 10);
    EXPECT_EQ(refreshed, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedBalance,
    ::testing::Values(RefusedCase{"WithMessage", R"({"code":400,"message":"Not enough credits"})",
                                  200, "Not enough credits"},
                      RefusedCase{"WithoutMessage", R"({"code":400,"reason":"limit"})", 200,
                                  "ID_SomethingWentWrong"},
                      RefusedCase{"NotJson", "Service Unavailable", 200, "ID_SomethingWentWrong"},
                      RefusedCase{"ServerError", R"({"code":500})", 500, "ID_ServerBusy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ABalanceUpdateWithoutAConnectionOnlyShowsTheError) {
    GoOffline();
    // Shown by hand before the request, so that the check below can tell whether the failure
    // handler hides a busy box it did not open.
    busy->Show();
    int calls = 0;
    VD_PlayerBase::AddGems(1, "g", "kids", Count(calls));
    Settle(calls, 1);
    EXPECT_TRUE(Up(toast));
    EXPECT_FALSE(ToastText().empty());
    EXPECT_TRUE(Up(busy)); // left as it was
    EXPECT_EQ(VD_Player::Player()->credits, 10);
}

TEST_F(PlayerTest, PlayerInfoRequestsAndTheirReplies) {
    RespondWith(R"({"code":200,"message":{"_id":{"$oid":"p-2"},"nickname":"Ko"}})");
    int calls = 0;
    VD_Player::GetPlayerInfo("p-2", Count(calls));
    Settle(calls, 1);
    EXPECT_EQ(Last().method, "GET");
    EXPECT_EQ(Last().param("player_id"), "p-2");
    EXPECT_EQ(Last().param("app_id"), "app-17");
    // The fetched player replaces the stored p-1: asking for a player's info makes that player the
    // current one.
    EXPECT_EQ(VD_Player::ID(), "p-2");
    EXPECT_EQ(GlobalVariables::Player()["nickname"], "Ko");
    EXPECT_EQ(refreshed, 1);

    RespondWith(R"({"code":404,"message":"ID_Warning"})");
    VD_Player::UpdateUserInfo("Female", "Mya", Count(calls));
    // The counter runs on from the first request, so the second reply is the one that brings it to
    // 2.
    Settle(calls, 2);
    EXPECT_EQ(Last().path, "/player");
    EXPECT_EQ(Last().param("gender"), "Female");
    EXPECT_EQ(Last().param("nickname"), "Mya");
    ASSERT_TRUE(Up(messageBox));
    EXPECT_EQ(BoxTitle(), "Error");
    EXPECT_EQ(BoxText(), "ID_Warning"); // shown as it came, not looked up
    EXPECT_TRUE(messageBox->btnEnter->gameObject()->activeSelf());
    EXPECT_EQ(messageBox->returnedCode, -1);
    // The refused update leaves the record from the first half of the test in place.
    EXPECT_EQ(VD_Player::ID(), "p-2");
}

// A lost connection is reported in the message box here, whereas a balance update reports it in a
// toast.
TEST_F(PlayerTest, APlayerInfoFailureShowsTheErrorText) {
    GoOffline();
    int calls = 0;
    VD_Player::GetPlayerInfo("p-2", Count(calls));
    Settle(calls, 1);
    ASSERT_TRUE(Up(messageBox));
    EXPECT_EQ(BoxTitle(), "Error");
    EXPECT_FALSE(BoxText().empty());
}

TEST_F(PlayerTest, AFailedKeyValueUpdateIsKeptOfflineForASignedInUser) {
    // An offline record is made from this global and not from the request that failed, so it has
    // to be filled before anything is sent.
    GlobalVariables::keyvalue_data = VD_JObject{{"level", 4}};
    GoOffline();
    auto file = std::filesystem::path(engine::Application::persistentDataPath()) /
                "player-key-value-caches.data";
    // The signed-out pass comes first because the signed-in one sets the sync flag, which would
    // then stay set. Both passes share one file, so the single record found at the end also shows
    // that the signed-out failure wrote nothing.
    for (bool signedIn : {false, true}) {
        if (!signedIn)
            VD_Profile::AccessToken("");
        else
            VD_Profile::AccessToken("tok-5");
        int calls = 0;
        SendKeyValue(calls);
        Settle(calls, 1);
        EXPECT_TRUE(Up(toast));
        EXPECT_EQ(PlayerProfile::NeedSync(), signedIn);
    }
    // The append runs on a worker: the file may exist a moment before its line is written.
    ASSERT_TRUE(RunUntil([&] { return !VD_OfflineCacheManager::ReadRecords(file).empty(); }));
    EXPECT_EQ(VD_OfflineCacheManager::ReadRecords(file),
              std::vector<std::string>{R"({"cache_type":"player_key_value","data":{"level":4}})"});
}

// The offline sync sends cached key-value records again through the custom-data update.
class PlayerSyncTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        manager = engine::GameObject::Create("Offline")->AddComponent<VD_OfflineCacheManager>();
        file = std::filesystem::path(engine::Application::persistentDataPath()) /
               "player-key-value-caches.data";
    }
    void TearDown() override {
        // The senders are kept statically and would otherwise still be registered when the next
        // test runs.
        VD_OfflineCacheManager::ForgetSenders();
        PlayerTest::TearDown();
    }
    // The custom-data update answers with the player holding the field, or refuses `refused`.
    void ServeCustomData(const std::string& refused = "") {
        // The refused name is captured by value because the handler is called for requests that
        // come long after this function has returned.
        Respond([refused](const httplib::Request& req, httplib::Response& res) {
            std::string field =
                req.has_param("custom_data_field") ? req.get_param_value("custom_data_field") : "";
            // The check for an empty field makes the default argument refuse nothing; requests
            // that carry no field get the plain success reply at the end.
            if (!field.empty() && field == refused)
                res.set_content(R"({"code":400,"message":"refused"})", "application/json");
            else if (!field.empty())
                res.set_content(R"({"code":200,"message":{"_id":"p-1","credits":10,)"
                                R"("custom_data":{")" +
                                    field + R"(":")" + req.get_param_value("data") + R"("}}})",
                                "application/json");
            else
                res.set_content(R"({"code":200,"message":{}})", "application/json");
        });
    }
    void Sync() {
        manager->SyncAllOfflineCaches();
        // Both conditions are needed, so that the manager has finished and no reply is still
        // outstanding when the test looks at the results.
        ASSERT_TRUE(RunUntil([&] { return !manager->IsSyncing() && http->inFlight() == 0; }));
    }
    // Keeps only the custom-data updates, in the order the server saw them, so other requests do
    // not disturb the comparison.
    std::vector<std::pair<std::string, std::string>> Updates() {
        std::vector<std::pair<std::string, std::string>> out;
        for (const Seen& s : Requests())
            if (s.path == "/v2.1/player/custom_data")
                out.emplace_back(s.param("custom_data_field"), s.param("data"));
        return out;
    }
    VD_OfflineCacheManager* manager = nullptr;
    std::filesystem::path file;
};

TEST_F(PlayerSyncTest, AKeyValueUpdateCachedOfflineIsSentAtTheNextSync) {
    GlobalVariables::keyvalue_data = VD_JObject{{"level", 4}, {"badge", "gold"}};
    // Going offline overwrites the configured hosts, so the working one is saved first and put
    // back into both settings before the sync.
    const std::string host = config->productionHost;
    GoOffline();
    int calls = 0;
    SendKeyValue(calls);
    Settle(calls, 1);
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(file); }));
    // The file can exist before its line is complete; waiting for the worker to go idle makes the
    // count of one record reliable.
    runner.loop().tasks().WaitIdle();
    ASSERT_EQ(VD_OfflineCacheManager::ReadRecords(file).size(), 1u);

    config->productionHost = config->sandboxHost = host;
    ServeCustomData();
    Sync();
    using Update = std::pair<std::string, std::string>;
    // One cached record becomes one request per field, in the record's order. The text value goes
    // out bare, as gold without JSON quotes.
    EXPECT_EQ(Updates(), (std::vector<Update>{{"level", "4"}, {"badge", "gold"}}));
    EXPECT_EQ(engine::Files::ReadAll(file), "");
    EXPECT_EQ(VD_Player::Player()->custom_data.value("badge", ""), "gold");
    // One refresh for each of the two accepted fields; the failed attempt while offline added
    // none.
    EXPECT_EQ(refreshed, 2);
}

TEST_F(PlayerSyncTest, ARecordWithARefusedFieldStaysWhole) {
    const std::string record =
        R"({"cache_type":"player_key_value","data":{"level":4,"badge":"gold"}})";
    VD_OfflineCacheManager::AddToOfflineCache("player-key-value-caches.data", record);
    runner.loop().tasks().WaitIdle();
    // The record was put in the cache directly, not by a failed update, so the flag that asks for
    // a sync has to be set by hand.
    PlayerProfile::NeedSync(true);
    ServeCustomData("level");
    Sync();
    EXPECT_EQ(Updates().size(), 2u); // the fields after a refused one are still sent
    // A record is kept or dropped as a whole. "badge" was accepted, but it stays beside the
    // refused "level" and will be sent again at the next sync.
    EXPECT_EQ(VD_OfflineCacheManager::ReadRecords(file), std::vector<std::string>{record});
}

TEST_F(PlayerTest, AKeyValueReplyIsJudgedAsABalanceReply) {
    RespondWith(R"({"code":200,"message":{"_id":"p-1","credits":99}})");
    int calls = 0;
    SendKeyValue(calls);
    Settle(calls, 1);
    EXPECT_EQ(VD_Player::Player()->credits, 99);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(PlayerTest, TheClientCoresPlayerUpdateRunsTheBanCheckToo) {
    // The text "true" counts as banned, while the number 1 does not, as the record test further
    // down shows.
    RespondWith(R"({"code":200,"message":{"_id":"p-1","is_banned":"true","name":"B"}})");
    VD_Resource r;
    int forwarded = 0;
    std::string cachedThen;
    r.callbackMiddlewarePlayer = [&](const engine::HttpResult&) {
        // Reads the cache inside the forwarded callback, which proves that the new player is
        // stored before the caller hears of the reply.
        cachedThen = GlobalVariables::Player().value("name", "");
        return ++forwarded;
    };
    VD_Resource::Get("/player", std::nullopt, [&r](const engine::HttpResult& res) {
        return r.callBackUpdatePlayerInfo(res);
    });
    Settle(forwarded, 1);
    EXPECT_EQ(cachedThen, "B");
    EXPECT_TRUE(Up(messageBox));
    EXPECT_EQ(refreshed, 1);
    ASSERT_TRUE(RunUntil([&] { return Last().path == "/user/logout"; }));
}

TEST_F(PlayerTest, OtherRequestsGoToTheCallerAlone) {
    int calls = 0;
    VD_Player::GetPlayers(2, 30, Count(calls));
    VD_Combinations::CheckApplication(18, 2, 18, "all", Count(calls));
    VD_Combinations::GetAllLeaderboards("mm", Count(calls));
    Settle(calls, 3);
    auto seen = Requests();
    ASSERT_EQ(seen.size(), 3u);
    std::map<std::string, Seen> byPath;
    // The three requests are sent without waiting for one another and may arrive in any order, so
    // they are looked up by path and not by position.
    for (auto& s : seen) byPath[s.path] = s;
    EXPECT_EQ(byPath["/players"].param("page_index"), "2");
    EXPECT_EQ(byPath["/players"].param("count_per_page"), "30");
    const Seen& check = byPath["/combination/check_application"];
    EXPECT_EQ(check.method, "GET");
    EXPECT_EQ(check.param("hours_difference_daily_bonus"), "18");
    EXPECT_EQ(check.param("hours_difference_hourly_bonus"), "2");
    EXPECT_EQ(check.param("hours_difference_daily_quest"), "18");
    EXPECT_EQ(check.param("country_code"), "all");
    EXPECT_EQ(byPath["/combination/leaderboards"].param("country_code"), "mm");
    EXPECT_EQ(refreshed, 0); // nobody stored anything
}

TEST(PlayerRecord, ReadsItsFieldsAndWritesItsForms) {
    // 2147483648 is one more than a signed 32-bit integer can hold and reads as 0, not as the
    // nearest limit. The field itself is wider: the 5000000000 assigned at the end is written out
    // whole. Gems given as the text "12" are read as a number.
    VD_Player p(nlohmann::ordered_json::parse(R"({"_id":"p-9","user_id":"u","fb_id":"f",
        "name":"N","nickname":"K","gender":"Male","email":"e","role":"kid",
        "status_message":"hi","credits":2147483648,"gems":"12","images":{"profile_icon_url_100":"i"},
        "fb_profile":{"cover":{"s":1}},"custom_data":{"invite_count":2},"is_banned":1,
        "country_code":"mm"})"));
    EXPECT_EQ(p.my_id, "p-9");
    EXPECT_EQ(p.role, "kid");
    EXPECT_EQ(p.credits, 0); // beyond 32 bits
    EXPECT_EQ(p.gems, 12);
    EXPECT_EQ(p.images["profile_icon_url_100"], "i");
    EXPECT_EQ(p.cover["s"], 1);
    EXPECT_EQ(p.custom_data["invite_count"], 2);
    EXPECT_FALSE(p.is_banned);     // 1 is not a boolean text
    EXPECT_EQ(p.country_code, ""); // never read
    // The short form holds only the two ids, the fb_id and the name, although many more fields are
    // set.
    EXPECT_EQ(p.toJsonMinify().dump(), R"({"_id":"p-9","user_id":"u","fb_id":"f","name":"N"})");
    p.credits = 20;
    // The comparison includes equality: with 20 credits a price of 20 can be paid and 21 cannot.
    EXPECT_TRUE(p.HasEnoughCredits(20));
    EXPECT_FALSE(p.HasEnoughCredits(21));
    p.credits = 5000000000LL;
    EXPECT_EQ(p.toJson()["credits"].get<int64_t>(), 5000000000LL);
}

TEST_F(PlayerTest, NoStoredPlayerMeansNoneAndNoID) {
    VD_Profile::Player("");
    EXPECT_FALSE(VD_Player::Player());
    EXPECT_EQ(VD_Player::ID(), "");
    // Valid JSON that is not an object counts as no player, just as an empty text does.
    VD_Profile::Player("[1]");
    EXPECT_FALSE(VD_Player::Player());
}

} // namespace
