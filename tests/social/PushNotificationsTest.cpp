// The push notifications component of the main scene: its settings, and entry points that do
// nothing but the two service callbacks' log lines.

#include "engine/core/Log.h"
#include "social/push/VD_PushNotificationsManager.h"
#include "tests/social/SocialFixture.h"

namespace {

class PushNotificationsTest : public social_test::SocialFixture {};

TEST_F(PushNotificationsTest, TheSceneHasOneWithNoServiceAttached) {
    engine::LogCapture log;
    Build();
    runner->Step();
    VD_PushNotificationsManager* push = VD_PushNotificationsManager::instance();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->tokenString, "Unsubscribed");
    EXPECT_EQ(push->hwidString, "");
    EXPECT_EQ(push->launchNotificationString, "{}");

    // The first two calls have no result to check here. The registered callback drops the token it
    // is given: tokenString stays "Unsubscribed" and the value stays out of the log.
    push->RegisterForNotification();
    push->ScheduleLocalNotifications(std::chrono::system_clock::now(), "Sing along!");
    push->OnRegisteredForPushNotifications("device-token-1");
    EXPECT_EQ(push->tokenString, "Unsubscribed");
    EXPECT_FALSE(log.Contains("device-token-1"));

    push->OnFailedToRegisteredForPushNotifications("SERVICE_NOT_AVAILABLE");
    // Matched as a substring, so the wording, its spelling and the line break must stay just as
    // the component writes them.
    EXPECT_TRUE(log.Contains(
        "Error ocurred while registering to push notifications: \nSERVICE_NOT_AVAILABLE"));
    push->OnPushNotificationsReceived(R"({"title":"New song"})");
    EXPECT_TRUE(log.Contains(R"(Notification received : {"title":"New song"})"));
}

TEST_F(PushNotificationsTest, AMissingOneIsReported) {
    engine::LogCapture log;
    // A fresh runner without Build(), so there is no such component to find. instance() then
    // returns null and logs the error, and callers have to check the pointer.
    runner.emplace();
    EXPECT_EQ(VD_PushNotificationsManager::instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not locate an VD_PushNotificationsManager object. \n You have "
                             "to have exactly one VD_PushNotificationsManager in the scene."));
}

} // namespace
