#include "client/VD_NativeWrapper.h"

#include "client/AndroidPermissions.h"
#include "tests/support/SimulatedAndroidBridge.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::AndroidBridgeError;
using engine::BridgeArgument;
using testing_support::SimulatedAndroidBridge;
using testing_support::SimulatedAndroidPlugin;
using Args = std::vector<BridgeArgument>;

class OffAndroidTest : public ::testing::Test {
protected:
    void SetUp() override {
        VD_NativeWrapper::InstallBridge(nullptr);
        VD_NativeWrapper::Reset();
        VD_NativeWrapper::SetFallbacks({});
    }
};

TEST_F(OffAndroidTest, EveryCallGivesItsFallback) {
    EXPECT_FALSE(VD_NativeWrapper::IsAndroid());
    VD_NativeWrapper::Initialise("project", "title");
    EXPECT_EQ(VD_NativeWrapper::gcmProjectID(), "");
    EXPECT_EQ(VD_NativeWrapper::androidPlugin(), nullptr);

    EXPECT_EQ(VD_NativeWrapper::IMEI(), "");
    EXPECT_EQ(VD_NativeWrapper::PhoneNum(), "");
    EXPECT_EQ(VD_NativeWrapper::DeviceID(), "123456");
    EXPECT_EQ(VD_NativeWrapper::SimSerial(), "");
    EXPECT_EQ(VD_NativeWrapper::NetworkCountryISO(), "mm");
    EXPECT_EQ(VD_NativeWrapper::SimCountryISO(), "mm");
    EXPECT_EQ(VD_NativeWrapper::SoftwareVersion(), "");
    EXPECT_EQ(VD_NativeWrapper::PhoneType(), "");
    EXPECT_EQ(VD_NativeWrapper::BundleID(), "1.0");
    EXPECT_EQ(VD_NativeWrapper::GetCurAppVersion(), "1.0");
    EXPECT_EQ(VD_NativeWrapper::GetCurAppBundleVersion(), 1.0);
    EXPECT_EQ(VD_NativeWrapper::GetLaunchedURL(), "");
    EXPECT_EQ(
        VD_NativeWrapper::GetPermissionStatus(AndroidPermissions::Permissions::READ_PHONE_STATE),
        static_cast<int32_t>(AndroidPermissions::StatusResponse::PERMISSION_RESPONSE_GRANTED));
    EXPECT_EQ(VD_NativeWrapper::CheckSelfPermission(), 0);
    EXPECT_EQ(VD_NativeWrapper::RequestPermission("android.permission.CAMERA"), 0);
    EXPECT_EQ(VD_NativeWrapper::RequestPermissions({"a", "b"}), 0);
    EXPECT_FALSE(VD_NativeWrapper::ShouldShowRequestPermissionRationale("x"));
    EXPECT_FALSE(VD_NativeWrapper::IsAppInstalled("com.example"));
    EXPECT_EQ(VD_NativeWrapper::CallDouble("Anything"), 1.0);
    EXPECT_EQ(VD_NativeWrapper::CallStringWithArgument("Anything", "x"), "1.0");
    EXPECT_EQ(VD_NativeWrapper::CallString("Anything", "given"), "given");
    // Calls without a result do nothing and do not fail.
    VD_NativeWrapper::GotoAppSettings();
    VD_NativeWrapper::CallPhone("0912345", true);
    VD_NativeWrapper::Share("b", "s", "", {"/f"}, "text/plain", true, "c");
}

TEST_F(OffAndroidTest, FallbacksFollowTheClientConfiguration) {
    VD_NativeWrapper::SetFallbacks({"device-7", "th", "2.3", 23.0});
    EXPECT_EQ(VD_NativeWrapper::DeviceID(), "device-7");
    EXPECT_EQ(VD_NativeWrapper::NetworkCountryISO(), "th");
    EXPECT_EQ(VD_NativeWrapper::SimCountryISO(), "th");
    EXPECT_EQ(VD_NativeWrapper::GetCurAppVersion(), "2.3");
    EXPECT_EQ(VD_NativeWrapper::GetCurAppBundleVersion(), 23.0);
}

class OnAndroidTest : public OffAndroidTest {
protected:
    void SetUp() override {
        OffAndroidTest::SetUp();
        plugin = std::make_shared<SimulatedAndroidPlugin>();
        plugin->Returns("Initialise", {});
        bridge = std::make_shared<SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass));
        VD_NativeWrapper::InstallBridge(bridge);
    }
    void TearDown() override { VD_NativeWrapper::InstallBridge(nullptr); }

    std::shared_ptr<SimulatedAndroidPlugin> plugin;
    std::shared_ptr<SimulatedAndroidBridge> bridge;
};

TEST_F(OnAndroidTest, InitialiseFetchesThePluginEachTimeAndKeepsTheLastValues) {
    VD_NativeWrapper::Initialise("chat_public_id", "app_name");
    VD_NativeWrapper::Initialise("lorra_venn", "lorra_venn");
    EXPECT_EQ(bridge->InstanceCalls(), 2);
    EXPECT_EQ(VD_NativeWrapper::androidPlugin(), plugin);
    EXPECT_NE(VD_NativeWrapper::activity(), nullptr);
    EXPECT_EQ(VD_NativeWrapper::gcmProjectID(), "lorra_venn");
    EXPECT_EQ(VD_NativeWrapper::appTitle(), "lorra_venn");
    auto calls = plugin->CallsOf("Initialise");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (Args{std::string("chat_public_id"), std::string("app_name")}));
}

TEST_F(OnAndroidTest, APluginThatCannotBeFoundFailsInitialise) {
    auto other = std::make_shared<SimulatedAndroidBridge>(plugin, "com.example.Other");
    VD_NativeWrapper::InstallBridge(other);
    EXPECT_THROW(VD_NativeWrapper::Initialise("p", "t"), AndroidBridgeError);
    EXPECT_EQ(other->InstanceCalls(), 1);
    EXPECT_EQ(VD_NativeWrapper::gcmProjectID(), "");
    EXPECT_TRUE(plugin->Calls().empty());
}

TEST_F(OnAndroidTest, ACallBeforeInitialiseOrToAMissingMethodFailsWithoutFallback) {
    plugin->Returns("GetNetworkCountryISO", std::string("th"));
    EXPECT_THROW(VD_NativeWrapper::NetworkCountryISO(), AndroidBridgeError);
    VD_NativeWrapper::Initialise("p", "t");
    EXPECT_EQ(VD_NativeWrapper::NetworkCountryISO(), "th");
    EXPECT_THROW(VD_NativeWrapper::DeviceID(), AndroidBridgeError);
    EXPECT_THROW(VD_NativeWrapper::GotoAppSettings(), AndroidBridgeError);
    // A method answering with the wrong kind is the bridge's error too.
    plugin->Returns("GetIMEI", 12);
    EXPECT_THROW(VD_NativeWrapper::IMEI(), AndroidBridgeError);
}

struct TextCase {
    const char* name;
    const char* method;
    std::function<std::string()> call;
    const char* fallback;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextOperationTest : public OnAndroidTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextOperationTest, PassesThePluginTextAndFallsBackOnEmptyOrNull) {
    const auto& c = GetParam();
    VD_NativeWrapper::SetFallbacks({"sim-device", "mm", "9.9", 99});
    VD_NativeWrapper::Initialise("p", "t");
    plugin->Returns(c.method, std::string("from android"));
    EXPECT_EQ(c.call(), "from android");
    plugin->Returns(c.method, std::string());
    EXPECT_EQ(c.call(), c.fallback);
    plugin->Returns(c.method, {});
    EXPECT_EQ(c.call(), c.fallback);
    EXPECT_EQ(plugin->CallsOf(c.method).size(), 3u);
    EXPECT_TRUE(plugin->CallsOf(c.method).back().args.empty());
}

const TextCase kTextCases[] = {
    {"IMEI", "GetIMEI", VD_NativeWrapper::IMEI, ""},
    {"PhoneNum", "GetPhoneNum", VD_NativeWrapper::PhoneNum, ""},
    {"DeviceID", "GetDeviceID", VD_NativeWrapper::DeviceID, "sim-device"},
    {"SimSerial", "GetSimSerial", VD_NativeWrapper::SimSerial, ""},
    {"NetworkCountryISO", "GetNetworkCountryISO", VD_NativeWrapper::NetworkCountryISO, "mm"},
    {"SimCountryISO", "GetSimCountryISO", VD_NativeWrapper::SimCountryISO, "mm"},
    {"SoftwareVersion", "GetSoftwareVersion", VD_NativeWrapper::SoftwareVersion, ""},
    {"PhoneType", "GetPhoneType", VD_NativeWrapper::PhoneType, ""},
    {"BundleID", "GetCurAppBundleID", VD_NativeWrapper::BundleID, "1.0"},
    {"GetLaunchedURL", "GetLaunchedURL", VD_NativeWrapper::GetLaunchedURL, ""},
};

INSTANTIATE_TEST_SUITE_P(Operations, TextOperationTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnAndroidTest, VersionsAskWithTheBundleIdAndPassEmptyTextOn) {
    VD_NativeWrapper::Initialise("p", "t");
    plugin->Returns("GetCurAppBundleID", std::string("com.lorra.venn"));
    plugin->Returns("GetCurAppVersion", std::string());
    plugin->Returns("GetCurAppVersionCode", 42.0);
    EXPECT_EQ(VD_NativeWrapper::GetCurAppVersion(), "");
    EXPECT_EQ(VD_NativeWrapper::GetCurAppBundleVersion(), 42.0);
    EXPECT_EQ(plugin->CallsOf("GetCurAppVersion")[0].args, (Args{std::string("com.lorra.venn")}));
    EXPECT_EQ(plugin->CallsOf("GetCurAppVersionCode")[0].args,
              (Args{std::string("com.lorra.venn")}));
}

TEST_F(OnAndroidTest, ArgumentsGoInOrderAndResultsComeBack) {
    VD_NativeWrapper::Initialise("p", "t");
    plugin->On("GetPermissionStatus", [](const Args& a) {
        return SimulatedAndroidPlugin::Value(
            std::get<std::string>(a[0]) == "android.permission.CAMERA" ? 2 : 0);
    });
    plugin->Returns("RequestPermission", 1);
    plugin->Returns("RequestPermissions", 0);
    plugin->Returns("CheckSelfPermission", -1);
    plugin->Returns("ShouldShowRequestPermissionRationale", true);
    plugin->Returns("IsAppInstalled", true);
    for (const char* m :
         {"GotoAppSettings", "CallPhone", "LaunchApplication", "ShowDashboard", "ComposeEmail"})
        plugin->Returns(m, {});

    EXPECT_EQ(
        VD_NativeWrapper::GetPermissionStatus(AndroidPermissions::Permissions::CAMERA),
        static_cast<int32_t>(AndroidPermissions::StatusResponse::PERMISSION_RESPONSE_CAN_REQUEST));
    EXPECT_EQ(VD_NativeWrapper::RequestPermission("android.permission.READ_PHONE_STATE"), 1);
    EXPECT_EQ(VD_NativeWrapper::CheckSelfPermission(), -1);
    EXPECT_TRUE(VD_NativeWrapper::ShouldShowRequestPermissionRationale("x"));
    EXPECT_TRUE(VD_NativeWrapper::IsAppInstalled("com.other"));
    VD_NativeWrapper::RequestPermissions(
        {"android.permission.CAMERA", "android.permission.SEND_SMS"});
    VD_NativeWrapper::CallPhone("09123", true);
    VD_NativeWrapper::ShowDashboard("k", "v");
    VD_NativeWrapper::ComposeEmail("a@b.mm", "Hello");
    VD_NativeWrapper::GotoAppSettings();

    EXPECT_EQ(plugin->CallsOf("RequestPermissions")[0].args,
              (Args{std::string("android.permission.CAMERAandroid.permission.SEND_SMS")}));
    EXPECT_EQ(plugin->CallsOf("CallPhone")[0].args, (Args{std::string("09123"), true}));
    EXPECT_EQ(plugin->CallsOf("ShowDashboard")[0].args, (Args{std::string("k"), std::string("v")}));
    EXPECT_EQ(plugin->CallsOf("ComposeEmail")[0].args,
              (Args{std::string("a@b.mm"), std::string("Hello")}));
    EXPECT_EQ(plugin->CallsOf("IsAppInstalled")[0].args, (Args{std::string("com.other")}));
    EXPECT_EQ(plugin->CallsOf("GotoAppSettings").size(), 1u);
}

TEST_F(OnAndroidTest, GenericFormsCarryEveryArgumentKind) {
    VD_NativeWrapper::Initialise("p", "t");
    plugin->Returns("Mixed", {});
    plugin->Returns("Version", std::string());
    VD_NativeWrapper::Call("Mixed", {std::string("a"), std::string("b"), std::string("c"), 2.5});
    VD_NativeWrapper::Call("Mixed", {std::vector<std::string>{"x", "y"}});
    EXPECT_EQ(VD_NativeWrapper::CallStringWithArgument("Version", "arg"), "1.0");
    auto calls = plugin->CallsOf("Mixed");
    EXPECT_EQ(calls[0].args, (Args{std::string("a"), std::string("b"), std::string("c"), 2.5}));
    EXPECT_EQ(calls[1].args, (Args{std::vector<std::string>{"x", "y"}}));
}

TEST_F(OnAndroidTest, ShareStreamsTheAddressOrEachFile) {
    VD_NativeWrapper::Share("body", "subject", "https://example.mm/s", {"/ignored"}, "text/plain",
                            false, "");
    VD_NativeWrapper::Share("body", "subject", "", {"/sdcard/a.png", "/sdcard/b.png"}, "image/png",
                            true, "Share with");
    auto intents = bridge->Intents();
    ASSERT_EQ(intents.size(), 2u);
    EXPECT_EQ(intents[0].streams, (std::vector<std::string>{"https://example.mm/s"}));
    EXPECT_EQ(intents[0].type, "text/plain");
    EXPECT_EQ(intents[0].text, "body");
    EXPECT_EQ(intents[0].subject, "subject");
    EXPECT_FALSE(intents[0].chooser);
    EXPECT_EQ(intents[1].streams,
              (std::vector<std::string>{"file:///sdcard/a.png", "file:///sdcard/b.png"}));
    EXPECT_TRUE(intents[1].chooser);
    EXPECT_EQ(intents[1].chooserText, "Share with");
}

TEST(AndroidPermissionsTest, NamesAndCodes) {
    EXPECT_EQ(AndroidPermissions::Permissions::READ_PHONE_STATE,
              "android.permission.READ_PHONE_STATE");
    EXPECT_EQ(AndroidPermissions::PermissionGroups::STORAGE, "android.permission-group.STORAGE");
    EXPECT_EQ(static_cast<int>(AndroidPermissions::StatusResponse::PLATFORM_NOT_SUPPORTED), -1);
    EXPECT_EQ(
        static_cast<int>(AndroidPermissions::NativeAndroidPermissionStatus::PERMISSION_DENIED), -1);
}

} // namespace
