// The client event hub and the permission replies.
#include "client/VD_Events.h"

#include "client/ClientMessages.h"
#include "client/PermissionsManager.h"
#include "client/VD_AndroidReceiver.h"
#include "client/VD_ClientUi.h"
#include "client/VD_NativeWrapper.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/SimulatedAndroidBridge.h"
#include "tests/support/SimulatedAndroidPlugin.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The handlers, the bridge and the installed UI are static and outlive a test, so each test here
// starts and ends by clearing what it may have set.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VD_Events::ClearAll();
        VD_NativeWrapper::InstallBridge(nullptr);
        VD_NativeWrapper::Reset();
    }
    void TearDown() override {
        // The handlers capture locals of the test by reference. One left behind would write to a
        // dead variable when a later test fires the event.
        VD_Events::ClearAll();
        VD_NativeWrapper::InstallBridge(nullptr);
        VD_ClientUi::Install(nullptr);
    }
    // Makes the native wrapper talk to a simulated plugin and returns that plugin, so that a test
    // can script its answers and read its calls.
    std::shared_ptr<testing_support::SimulatedAndroidPlugin> OnAndroid() {
        auto plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
        VD_NativeWrapper::InstallBridge(std::make_shared<testing_support::SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass)));
        // The answer has to be in place before Initialise is called on the next line.
        plugin->Returns("Initialise", {});
        VD_NativeWrapper::Initialise("chat", "app");
        return plugin;
    }
    engine::HeadlessRunner runner;
};

TEST_F(EventsTest, FiringWithoutHandlersDoesNothing) {
    auto plugin = OnAndroid();
    plugin->Returns("ShouldShowRequestPermissionRationale", false);
    engine::LogCapture log;
    VD_Events::FireUserRefreshEvent(true);
    VD_Events::FireOnServerChanged(ServerType::Myanmar);
    VD_Events::FirePhoneVerifiedEvent("0912345");
    // A refusal for good that nobody listens to: logged, then dropped unread.
    VD_Events::FireAndroidPermissionCallback(
        R"({"Permission":"android.permission.READ_SMS","RawStatus":-1})");
    // Whether a refusal is for good can only be learnt by asking the plugin. No call means that
    // the reply was not read at all.
    EXPECT_TRUE(plugin->CallsOf("ShouldShowRequestPermissionRationale").empty());
    EXPECT_EQ(log.Count("AndroidPermissions - Response received"), 1u);
    for (const auto& r : log.Records()) EXPECT_LT(r.level, engine::LogLevel::Warning) << r.text;

    // Nothing was kept for later: handlers added now see only what is fired from now on.
    int refreshes = 0, changes = 0, numbers = 0, replies = 0;
    VD_Events::onUserRefresh.Add([&](bool) { ++refreshes; });
    VD_Events::onServerChanged.Add([&](ServerType) { ++changes; });
    VD_Events::onPhoneVerified.Add([&](const std::string&) { ++numbers; });
    VD_Events::OnAndroidPermissionCallback.Add([&](const auto&) { ++replies; });
    // Adding a handler doesn't replay earlier events; the counts move only with the next firing.
    EXPECT_EQ(refreshes + changes + numbers + replies, 0);
    VD_Events::FireUserRefreshEvent(true);
    VD_Events::FireAndroidPermissionCallback(
        R"({"Permission":"android.permission.READ_SMS","RawStatus":-1})");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(changes + numbers, 0);
}

TEST_F(EventsTest, HandlersRunInSubscriptionOrderWithTheArgument) {
    std::vector<std::string> calls;
    auto a = VD_Events::onUserRegistered.Add([&](bool v) { calls.push_back(v ? "a1" : "a0"); });
    VD_Events::onUserRegistered.Add([&](bool v) { calls.push_back(v ? "b1" : "b0"); });
    VD_Events::FireUserRegisteredEvent(true);
    // Add returned the id that Remove needs. With the first handler gone, the second firing adds
    // only b0.
    VD_Events::onUserRegistered.Remove(a);
    VD_Events::FireUserRegisteredEvent(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b0"}));
    std::string number;
    VD_Events::onPhoneVerified.Add([&](const std::string& n) { number = n; });
    VD_Events::FirePhoneVerifiedEvent("0912345");
    EXPECT_EQ(number, "0912345");
}

TEST_F(EventsTest, ChangesDuringAFiringDoNotChangeThatFiring) {
    int late = 0, first = 0;
    // Declared before Add because the lambda refers to it; its value is filled in when Add
    // returns, before the first firing.
    VD_Event<bool>::Id self = 0;
    // The handler goes on using its captures after it has removed itself, so the firing must keep
    // it alive until it returns. Its newly added handler waits for the next firing: late is 0
    // after the first and 1 after the second.
    self = VD_Events::onPlayerRefresh.Add([&](bool) {
        ++first;
        VD_Events::onPlayerRefresh.Remove(self);
        VD_Events::onPlayerRefresh.Add([&](bool) { ++late; });
    });
    VD_Events::FirePlayerRefreshEvent(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    VD_Events::FirePlayerRefreshEvent(true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(EventsTest, PermissionHandlersMayBeAddedFromAnyThread) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                auto id = VD_Events::OnAndroidPermissionCallback.Add([](const auto&) {});
                // Every odd i is removed again, so 25 of each thread's 50 handlers stay.
                if (i % 2) VD_Events::OnAndroidPermissionCallback.Remove(id);
            }
        });
    for (auto& t : threads) t.join();
    // 8 threads with 25 handlers each make 200. A lost or doubled change of the list would show in
    // this number.
    EXPECT_EQ(VD_Events::OnAndroidPermissionCallback.Count(), 8u * 25u);
}

TEST_F(EventsTest, APermissionReplyIsReadPieceByPiece) {
    auto plugin = OnAndroid();
    // Only for the camera does the system still want to show a rationale, which means that the
    // user can be asked again.
    plugin->On("ShouldShowRequestPermissionRationale", [](const auto& args) {
        return testing_support::SimulatedAndroidPlugin::Value(std::get<std::string>(args.at(0)) ==
                                                              "android.permission.CAMERA");
    });
    std::vector<AndroidPermissionRequestResult> got;
    VD_Events::OnAndroidPermissionCallback.Add([&](const auto& results) { got = results; });
    engine::LogCapture log;
    // Five pieces parted by a bar: two refusals, one grant, one that is no JSON and one whose
    // status is not a number.
    VD_Events::FireAndroidPermissionCallback(
        R"({"Permission":"android.permission.READ_PHONE_STATE","RawStatus":-1}|)"
        R"({"Permission":"android.permission.CAMERA","RawStatus":-1}|)"
        R"({"Permission":"android.permission.SEND_SMS","RawStatus":0}|garbage|{"RawStatus":"x"})");
    EXPECT_TRUE(log.Contains(
        "AndroidPermissions - Response received from requesting native permissions: "));
    // An unreadable piece is not dropped: it keeps its place as a result with an empty name or a
    // status of 0.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].Permission, "android.permission.READ_PHONE_STATE");
    EXPECT_EQ(got[0].Status(),
              AndroidPermissions::NativeAndroidPermissionStatus::PERMISSION_DENIED);
    // Refused, and no rationale to show: together these mean that the system won't ask again.
    EXPECT_TRUE(got[0].NeverAskAgain);
    EXPECT_FALSE(got[1].NeverAskAgain); // a rationale is still shown
    EXPECT_FALSE(got[2].NeverAskAgain); // granted
    EXPECT_EQ(got[3].Permission, "");
    EXPECT_EQ(got[4].RawStatus, 0);
    // Asked only for the two refusals, not for the grant or the unreadable pieces.
    EXPECT_EQ(plugin->CallsOf("ShouldShowRequestPermissionRationale").size(), 2u);
}

// Keeps the last message in place of showing it. The numbers start at -1, so a message that never
// came can't be taken for one with code 0.
struct BoxUi : VD_ClientUi {
    std::string title, text;
    int buttons = -1, code = -1;
    void ShowMessage(std::string_view t, std::string_view x, int b, int c, engine::Behaviour*,
                     bool) override {
        title = t;
        text = x;
        buttons = b;
        code = c;
    }
};

TEST_F(EventsTest, TheManagerOffersTheSettingsPageForARefusalForGood) {
    auto plugin = OnAndroid();
    plugin->Returns("ShouldShowRequestPermissionRationale", false);
    plugin->Returns("GotoAppSettings", {});
    auto ui = std::make_shared<BoxUi>();
    VD_ClientUi::Install(ui);
    auto* manager = engine::GameObject::Create("Permissions")->AddComponent<PermissionsManager>();
    EXPECT_EQ(VD_Events::OnAndroidPermissionCallback.Count(), 1u);
    VD_Events::FireAndroidPermissionCallback(
        R"({"Permission":"android.permission.READ_SMS","RawStatus":-1})");
    EXPECT_EQ(ui->title, "ID_Warning!");
    EXPECT_EQ(ui->text, "ID_NeedSMSPermission");
    EXPECT_EQ(ui->buttons, VD_ClientUi::OK_CANCEL);
    EXPECT_EQ(ui->code, 7);
    manager->RunHandler(ClientMessages::onMessageBoxOKClicked, nullptr);
    engine::Arg other(3);
    manager->RunHandler(ClientMessages::onMessageBoxOKClicked, &other);
    EXPECT_TRUE(plugin->CallsOf("GotoAppSettings").empty());
    engine::Arg seven(7);
    manager->RunHandler(ClientMessages::onMessageBoxOKClicked, &seven);
    EXPECT_EQ(plugin->CallsOf("GotoAppSettings").size(), 1u);
    manager->gameObject()->SetActive(false);
    EXPECT_EQ(VD_Events::OnAndroidPermissionCallback.Count(), 0u);
}

TEST_F(EventsTest, TheManagerDescribesEachResult) {
    AndroidPermissionRequestResult r{"android.permission.CAMERA", -1, true};
    // The text is compared to the letter, so any change to the wording in Describe has to be
    // repeated here.
    EXPECT_EQ(PermissionsManager::Describe({r}),
              "Results for premission request:\nPermission: android.permission.CAMERA, Result: "
              "PERMISSION_DENIED (-1), CanNotAskAgain: True");
}

// What the plugin sends back arrives on a Java thread; a thread of the test stands in for it.
void FromJavaThread(const std::function<void()>& send) {
    std::thread java(send);
    // Joined before returning, so the message has been handed over when the test goes on, and
    // references captured by send stay valid.
    java.join();
}

TEST_F(EventsTest, APermissionReplyFromTheJavaSideIsFiredOnTheMainThread) {
    auto plugin = OnAndroid();
    plugin->Returns("ShouldShowRequestPermissionRationale", false);
    auto ui = std::make_shared<BoxUi>();
    VD_ClientUi::Install(ui);
    engine::GameObject::Create("Permissions")->AddComponent<PermissionsManager>();
    std::vector<AndroidPermissionRequestResult> got;
    std::thread::id firedOn;
    VD_Events::OnAndroidPermissionCallback.Add([&](const auto& results) {
        got = results;
        firedOn = std::this_thread::get_id();
    });
    FromJavaThread([] {
        VD_AndroidReceiver::PermissionReply(
            R"({"Permission":"android.permission.READ_PHONE_STATE","RawStatus":0}|)"
            R"({"Permission":"android.permission.READ_SMS","RawStatus":-1})");
    });
    EXPECT_TRUE(got.empty()); // not on the Java thread
    // The reply waits for the next frame; this step fires it on the thread that runs the frames.
    runner.Step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(firedOn, std::this_thread::get_id());
    EXPECT_FALSE(got[0].NeverAskAgain);
    EXPECT_TRUE(got[1].NeverAskAgain);
    EXPECT_EQ(ui->code, 7); // the manager heard it too
    // One call, for the refused permission; the granted one needs no question.
    EXPECT_EQ(plugin->CallsOf("ShouldShowRequestPermissionRationale").size(), 1u);
}

// Pairs the function called from the Java side with the event that it must reach.
struct SmsCase {
    const char* name;
    void (*receive)(std::string);
    VD_Event<const std::string&>* event;
};

class SmsFromJava : public EventsTest, public ::testing::WithParamInterface<SmsCase> {};

TEST_P(SmsFromJava, ReachesItsEventOnTheMainThreadWhole) {
    // Myanmar text and an emoji, which only a UTF-16 hand-over keeps whole.
    const std::string text = "\xE1\x80\x80\xE1\x80\xAD code 4711 \xF0\x9F\x98\x80";
    std::vector<std::string> got;
    std::thread::id firedOn;
    GetParam().event->Add([&](const std::string& m) {
        got.push_back(m);
        firedOn = std::this_thread::get_id();
    });
    // The text may be captured by reference because the thread ends inside this call.
    FromJavaThread([&] { GetParam().receive(text); });
    EXPECT_TRUE(got.empty());
    runner.Step();
    // Exactly one message with the same bytes: neither split, nor doubled, nor changed by the
    // conversion.
    EXPECT_EQ(got, std::vector<std::string>{text});
    EXPECT_EQ(firedOn, std::this_thread::get_id());
}

INSTANTIATE_TEST_SUITE_P(
    Messages, SmsFromJava,
    ::testing::Values(SmsCase{"received", &VD_AndroidReceiver::SMSReceived,
                              &VD_Events::onSMSReceived},
                      SmsCase{"sent", &VD_AndroidReceiver::SMSSent, &VD_Events::onSMSSent},
                      SmsCase{"verificationCode", &VD_AndroidReceiver::VerificationCodeReceived,
                              &VD_Events::onVerificationCodeReceived}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses no fixture, so there is no runner whose frame could deliver the message. For the same
// reason the handlers are cleared by hand at both ends.
TEST(AndroidReceiverTest, AMessageBeforeTheFrameLoopRunsIsDroppedWithALogLine) {
    VD_Events::ClearAll();
    int fired = 0;
    VD_Events::onSMSReceived.Add([&](const std::string&) { ++fired; });
    engine::LogCapture log;
    VD_AndroidReceiver::SMSReceived("code 4711");
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(log.Contains("Android received SMS dropped"));
    EXPECT_FALSE(log.Contains("4711")); // the text may hold a code
    VD_Events::ClearAll();
}

} // namespace
