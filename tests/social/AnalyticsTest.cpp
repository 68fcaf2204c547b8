// Analytics in the main scene against the local server: the custom events with the cached
// player, the server's events posted (and the user stored from the reply), a failed post cached
// offline while signed in and sent once the connection is back, and lost while signed out.

#include "accounts/VD_Player.h"
#include "accounts/VD_User.h"
#include "client/VD_OfflineCacheManager.h"
#include "engine/platform/AnalyticsService.h"
#include "profile/PlayerProfile.h"
#include "social/analytics/AnalyticsManager.h"
#include "social/analytics/VD_AnalyticsEvent.h"
#include "tests/social/SocialFixture.h"

#include <chrono>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public social_test::SocialFixture {
protected:
    static fs::path CacheFile() {
        return fs::path(engine::Application::persistentDataPath()) / "event-caches.data";
    }
    // The server's events of the signed-in user.
    nlohmann::json ServerEvents() {
        // Reads the server's store directly, without a request, so it also works while the client
        // is offline. The events are found by the stored user's id, so a user has to be signed in.
        return server->Store().Analytics().OfUser(VD_User::User().my_id);
    }
    // Posts one event and lets the reply arrive; the number of callback calls comes back.
    int Post(const std::string& eventId, const std::string& type, const VD_JObject& data,
             engine::HttpResult* reply = nullptr) {
        // The callback writes to this local and to the caller's reply, so the answer has to arrive
        // during the Advance below. A return of 0 means the callback was not called, which is how
        // a failed connection shows.
        int called = 0;
        VD_AnalyticsEvent::AddAnalytics(eventId, type, data, [&](const engine::HttpResult& r) {
            ++called;
            if (reply) *reply = r;
            return 0;
        });
        Advance(0.1);
        return called;
    }
    // The worker's append is done once the file holds `lines` records.
    bool CachedLines(size_t lines) {
        // The worker writes in real time, not on the runner's clock, so the limit is 20 s of wall
        // time. Frames are stepped between looks to keep the main loop going, and one last look
        // follows the deadline.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            if (VD_OfflineCacheManager::ReadRecords(CacheFile()).size() >= lines) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runner->Step();
        }
        return VD_OfflineCacheManager::ReadRecords(CacheFile()).size() >= lines;
    }
};

struct CustomEventCase {
    const char* name;
    // A pointer to the member function under test, so one test body can run all the recording
    // methods.
    void (AnalyticsManager::*record)();
    const char* event;
};

class CustomEvents : public AnalyticsTest, public ::testing::WithParamInterface<CustomEventCase> {};

TEST_P(CustomEvents, CarryEmptyPlayerValuesWithoutACachedPlayer) {
    // Builds the scene without signing in, so no player is cached. The event must still carry both
    // keys, with empty strings as values.
    Build();
    AnalyticsManager* analytics = AnalyticsManager::instance();
    ASSERT_TRUE(analytics);
    (analytics->*GetParam().record)();
    const auto events = engine::AnalyticsService::ReadEvents(engine::AnalyticsService::File());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, GetParam().event);
    EXPECT_EQ(events[0].values,
              (engine::AnalyticsService::Values{{"player_id", ""}, {"name", ""}}));
}

INSTANTIATE_TEST_SUITE_P(
    Names, CustomEvents,
    ::testing::Values(
        CustomEventCase{"Share", &AnalyticsManager::AddShareOnFacebook, "share_on_facebook"},
        CustomEventCase{"Invite", &AnalyticsManager::AddFacebookFriendsInvited,
                        "facebook_friends_invited"},
        CustomEventCase{"Profile", &AnalyticsManager::AddPellowProfileCreated,
                        "pellow_profile_created"},
        CustomEventCase{"Video", &AnalyticsManager::AddWatchRewardedVideo,
                        "watched_rewarded_video"},
        CustomEventCase{"Session", &AnalyticsManager::AddPlayGameSession, "game_session_played"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, ACustomEventCarriesTheCachedPlayersIdAndName) {
    // A fatal assertion inside a helper only leaves that helper. This wrapper ends the test as
    // well, so the rest does not run without a signed-in user.
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    AnalyticsManager::instance()->AddShareOnFacebook();
    AnalyticsManager::instance()->AddFacebookFriendsInvited();
    const auto events = engine::AnalyticsService::ReadEvents(engine::AnalyticsService::File());
    ASSERT_EQ(events.size(), 2u);
    const std::string id = VD_Player::ID();
    ASSERT_FALSE(id.empty());
    // The events come back in the order they were recorded, so index 1 is the invitation, the
    // second of the two calls.
    EXPECT_EQ(events[1].values,
              (engine::AnalyticsService::Values{{"player_id", id}, {"name", "Demo Child"}}));
    EXPECT_EQ(AnalyticsManager::GetPlayerIDandName(),
              std::make_pair(id, std::string("Demo Child")));
    EXPECT_EQ(AnalyticsManager::GetUserGenderAndAge().first, VD_User::User().gender);
}

TEST_F(AnalyticsTest, APostReachesTheServerAndStoresTheUserFromItsReply) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    int refreshed = 0;
    // Adding the bool counts only the refreshes sent with true.
    VD_Events::onUserRefresh.Add([&](bool v) { refreshed += v; });
    // A stale user is stored on purpose, so that a change afterwards can only come from the
    // server's reply.
    VD_Profile::User(R"({"_id":{"$oid":"stale"}})");
    const std::string before = VD_Profile::User();
    engine::HttpResult reply;
    ASSERT_EQ(Post("lesson-1", "lesson_done", {{"letter", "ka"}, {"stars", 3}}, &reply), 1);
    EXPECT_FALSE(reply.hasError());
    EXPECT_EQ(refreshed, 1);
    EXPECT_NE(VD_Profile::User(), before);

    const nlohmann::json events = ServerEvents();
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0]["event_id"], "lesson-1");
    EXPECT_EQ(events[0]["type"], "lesson_done");
    EXPECT_EQ(events[0]["data"], (nlohmann::json{{"letter", "ka"}, {"stars", 3}}));
    // The post is held in the app-wide state.
    EXPECT_EQ(GlobalVariables::type, "lesson_done");
    // The held data is a pointer and may be empty, so it is checked before it is read.
    ASSERT_TRUE(GlobalVariables::custom_data);
    EXPECT_EQ((*GlobalVariables::custom_data)["event_id"], "lesson-1");
}

TEST_F(AnalyticsTest, ARefusedPostLeavesTheUserButStillRefreshesIt) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    int refreshed = 0;
    VD_Events::onUserRefresh.Add([&](bool v) { refreshed += v; });
    const std::string user = VD_Profile::User();
    // The post itself gets through, but the server refuses this token. A refusal is still a reply,
    // so the callback runs once, unlike after a lost connection.
    VD_Profile::AccessToken("revoked-token");
    engine::HttpResult reply;
    ASSERT_EQ(Post("lesson-2", "lesson_done", VD_JObject::object(), &reply), 1);
    // Starts at a value no reply carries, so the 401 must have been read from the reply's body.
    int code = -1;
    VD_Resource::LoadJData(reply.text(), code);
    EXPECT_EQ(code, 401);
    EXPECT_EQ(VD_Profile::User(), user);
    EXPECT_EQ(refreshed, 1);
}

TEST_F(AnalyticsTest, AFailedPostIsCachedOfflineAndSentOnceTheConnectionIsBack) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    // Kept because going offline changes the port; it is put back before the relaunch so that the
    // client finds the same server again.
    const int online = port;
    GoOffline();
    // Cleared first, so that the true checked below can only come from the failed post.
    PlayerProfile::NeedSync(false);
    EXPECT_EQ(Post("lesson-3", "lesson_done", {{"letter", "kha"}}), 0);
    EXPECT_TRUE(PlayerProfile::NeedSync());
    ASSERT_TRUE(CachedLines(1));

    const auto lines = VD_OfflineCacheManager::ReadRecords(CacheFile());
    ASSERT_EQ(lines.size(), 1u);
    const auto entry = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(entry["cache_type"], "analytics_event");
    EXPECT_EQ(entry["type"], "lesson_done");
    EXPECT_EQ(entry["data"]["event_id"], "lesson-3");
    EXPECT_EQ(entry["data"]["type"], "lesson_done");
    // The event's own data is cached as a JSON string inside the record. After the sync the server
    // must hold it as an object again, as checked at the end.
    EXPECT_EQ(entry["data"]["data"], R"({"letter":"kha"})");
    EXPECT_EQ(entry["data"]["app_id"], VD_Resource::AppID());
    // No secret is kept in the file in clear.
    for (const char* secret : {"access_token", "secret_code", "app_key"})
        EXPECT_FALSE(entry["data"].contains(secret)) << secret;
    // Searches the whole record for the token's value, so it would also be found under a different
    // key.
    EXPECT_EQ(lines[0].find(VD_Profile::AccessToken()), std::string::npos);
    EXPECT_TRUE(ServerEvents().empty());

    // The next start with a network: the sign-on box confirms the sign-in and the sync sends it.
    port = online;
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ASSERT_TRUE(scene.signOn->isAuthorised());
    VD_OfflineCacheManager* offline = VD_OfflineCacheManager::instance();
    ASSERT_TRUE(offline);
    // The sync runs in the background after the start, so the server's events and the emptied file
    // are looked at only once it has finished.
    ASSERT_TRUE(Until([&] { return !offline->IsSyncing(); }));
    const nlohmann::json events = ServerEvents();
    ASSERT_EQ(events.size(), 1u) << events.dump();
    EXPECT_EQ(events[0]["event_id"], "lesson-3");
    EXPECT_EQ(events[0]["data"], (nlohmann::json{{"letter", "kha"}}));
    EXPECT_TRUE(VD_OfflineCacheManager::ReadRecords(CacheFile()).empty());
}

// Two posts in flight when the connection goes: each failure caches its own event, though the
// app-wide state holds only the later post.
TEST_F(AnalyticsTest, TwoPostsThatFailTogetherAreBothCached) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    GoOffline();
    int called = 0;
    // The comma expression counts the call and returns the 0 the callback has to give.
    auto count = [&](const engine::HttpResult&) { return ++called, 0; };
    VD_AnalyticsEvent::AddAnalytics("first", "lesson_done", {{"n", 1}}, count);
    VD_AnalyticsEvent::AddAnalytics("second", "song_played", {{"n", 2}}, count);
    // The second post has already replaced the first in the app-wide state before either fails. A
    // failure that cached from there would write "second" twice.
    EXPECT_EQ(GlobalVariables::type, "song_played");
    Advance(0.1);
    EXPECT_EQ(called, 0);
    ASSERT_TRUE(CachedLines(2));
    // A set, because the order in which the two failures are written does not matter. Type and id
    // are joined in one string, so a record that mixed the two posts would not match.
    std::set<std::string> cached;
    for (const std::string& line : VD_OfflineCacheManager::ReadRecords(CacheFile())) {
        const auto entry = nlohmann::ordered_json::parse(line);
        cached.insert(entry["type"].get<std::string>() + " " +
                      entry["data"]["event_id"].get<std::string>());
    }
    EXPECT_EQ(cached, (std::set<std::string>{"lesson_done first", "song_played second"}));
}

TEST_F(AnalyticsTest, AFailedPostWhileSignedOutIsLost) {
    // Starts the app without signing in, which the next line confirms.
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_FALSE(VD_User::LoggedIn());
    GoOffline();
    EXPECT_EQ(Post("lesson-4", "lesson_done", VD_JObject::object()), 0);
    // More time than Post allows, so that a late write to the cache would show before the file is
    // checked.
    Advance(0.2);
    EXPECT_FALSE(PlayerProfile::NeedSync());
    EXPECT_FALSE(fs::exists(CacheFile()));
}

} // namespace
