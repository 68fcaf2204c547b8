#include "client/VD_Config.h"

#include "client/VD_NativeWrapper.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/storage/PreferenceStore.h"
#include "profile/PlayerProfile.h"
#include "tests/support/SimulatedAndroidBridge.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using engine::GameObject;
using engine::HeadlessRunner;
using engine::LogCapture;

// Gives a new copy on each call, so a test can alter its own without touching others. The hosts
// differ in scheme as well as name, and the locale differs from the server's "mm", so a mixed-up
// source shows in the result.
ClientSettings settings() {
    ClientSettings s;
    s.productionHost = "https://api.example.mm";
    s.sandboxHost = "http://sandbox.example.mm";
    s.SecretCodeEncrypted = "65,0,66,0";
    s.serverConfig.AppName = "lorra";
    s.serverConfig.AppKey = "appkey-SECRET-7f3a";
    s.ChatPublicID = "chat-7";
    s.simulatedDeviceID = "sim-device";
    s.locale = "th";
    return s;
}

// A headless world with a fresh profile store and a clean bridge.
class ConfigTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the folder and the headless world already exist.
    // Clearing the bridge, its state and its fallbacks keeps answers scripted by an earlier test
    // from leaking in.
    void SetUp() override {
        engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
        VD_NativeWrapper::InstallBridge(nullptr);
        VD_NativeWrapper::Reset();
        VD_NativeWrapper::SetFallbacks({});
        VD_Config::bReleaseVersion = true;
        VD_Config::SecretCodeEncrypted.clear();
    }
    // Creating a config overwrites these class values, and the plain TEST cases have no fixture to
    // reset them.
    void TearDown() override {
        VD_NativeWrapper::InstallBridge(nullptr);
        VD_Config::bReleaseVersion = true;
        VD_Config::SecretCodeEncrypted.clear();
    }

    // The game object owns the component; the returned pointer is for looking only. The default
    // argument is evaluated at each call and so brings fresh settings.
    VD_Config* makeConfig(const ClientSettings& s = settings()) {
        return GameObject::Create("Resources")->AddComponent<VD_Config>(s);
    }

    // Installs a simulated Android side whose phone number is `number`.
    std::shared_ptr<testing_support::SimulatedAndroidPlugin> onAndroid() {
        // Shared between the bridge and the test, so the test can script further answers and read
        // the recorded calls after installation.
        auto plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
        plugin->Returns("Initialise", {});
        VD_NativeWrapper::InstallBridge(std::make_shared<testing_support::SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass)));
        return plugin;
    }

    // Declared before the runner and therefore destroyed after it, so the folder is still there
    // while the world shuts down.
    testing_support::TempFolder folder;
    HeadlessRunner runner;
};

// A missing object is reported in the log and as a null pointer, not as a crash; Host copes with
// that and gives an empty text.
TEST_F(ConfigTest, WithoutAnObjectInstanceWarnsAndGivesNone) {
    LogCapture log;
    EXPECT_EQ(VD_Config::instance(), nullptr);
    EXPECT_TRUE(log.Contains("Could not locate an VD_Config object. \n You have to have exactly "
                             "one VD_Config in the scene."));
    EXPECT_EQ(VD_Config::Host(), "");
}

// The capture starts after creation, so an empty log means that neither lookup raised the
// missing-object warning.
TEST_F(ConfigTest, InstanceFindsTheSceneObjectAndKeepsIt) {
    VD_Config* config = makeConfig();
    LogCapture log;
    EXPECT_EQ(VD_Config::instance(), config);
    EXPECT_EQ(VD_Config::instance(), config);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ConfigTest, TheKeptInstanceIsForgottenWhenTheAppQuits) {
    makeConfig();
    // Fills the kept pointer first. Without this lookup the null check after Quit would pass even
    // if quitting cleared nothing.
    ASSERT_NE(VD_Config::instance(), nullptr);
    runner.loop().Quit();
    EXPECT_EQ(engine::SceneSingleton<VD_Config>::kept(), nullptr);
}

// Settings split two ways: the server and chat values stay on the object, while the release flag
// and the secret code become class values. "67,0" is the single unit 0x0043, the letter C.
TEST_F(ConfigTest, SettingsReachTheObjectAndTheClassValues) {
    auto s = settings();
    s.bReleaseVersion = false;
    s.SecretCodeEncrypted = "67,0";
    VD_Config* config = makeConfig(s);
    EXPECT_EQ(config->serverConfig.AppKey, "appkey-SECRET-7f3a");
    EXPECT_EQ(config->ChatPublicID, "chat-7");
    EXPECT_FALSE(VD_Config::bReleaseVersion);
    EXPECT_EQ(VD_Config::SecretCode(), "C");
}

TEST_F(ConfigTest, HostFollowsTheDevelopmentSwitch) {
    VD_Config* config = makeConfig();
    EXPECT_EQ(VD_Config::Host(), "https://api.example.mm");
    // Changed after creation on purpose: the host is chosen at the time of the call, not fixed
    // when the component is made.
    config->bDevelopment = true;
    EXPECT_EQ(VD_Config::Host(), "http://sandbox.example.mm");
    EXPECT_EQ(VD_Config::Scheme(), "http://");
    EXPECT_EQ(VD_Config::SecureScheme(), "https://");
    EXPECT_EQ(VD_Config::Port, "80");
    EXPECT_EQ(VD_Config::SecurePort, "443");
    EXPECT_EQ(VD_Config::Platform(), "android");
    // The settings carry the locale "th", so this shows that the server locale is not taken from
    // them.
    EXPECT_EQ(VD_Config::ServerLocale(), "mm");
}

TEST_F(ConfigTest, CreationSetsTheFrameRateAndTheBridgeFallbacks) {
    // Starts from another rate so that the 60 below can only come from creating the config.
    engine::Application::SetTargetFrameRate(30);
    makeConfig();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(VD_NativeWrapper::DeviceID(), "sim-device");
    EXPECT_EQ(VD_NativeWrapper::NetworkCountryISO(), "th");
    // The simulated ID answers for the wrapper alone. With no Android side, VD_Config reports an
    // empty device ID instead of passing the fallback on.
    EXPECT_EQ(VD_Config::DeviceID(), "");
}

TEST_F(ConfigTest, CreationInitialisesTheAndroidSide) {
    auto plugin = onAndroid();
    makeConfig();
    auto calls = plugin->CallsOf("Initialise");
    // Stops here on a wrong count, since the next line reads the first element. The arguments are
    // the chat ID followed by the app name, in that order.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args,
              (std::vector<engine::BridgeArgument>{std::string("chat-7"), std::string("lorra")}));
    // Scripted after creation, which shows that the device ID is asked for when it is read and not
    // stored at start-up.
    plugin->Returns("GetIMEI", std::string("356938035643809"));
    EXPECT_EQ(VD_Config::DeviceID(), "356938035643809");
}

// An empty optional marks a stored code that must be refused, which keeps it apart from a code
// that decodes to an empty text.
struct CodeCase {
    const char* stored;
    std::optional<std::string> decoded;
};

// The stored form is decimal bytes split by commas, low byte first: "0,16" is 16 * 256 + 0 =
// 0x1000, and "61,216,0,222" is the pair 0xD83D 0xDE00, U+1F600. Parsing is strict: spaces, signs,
// values over 255, empty pieces and "0065" each refuse the whole code. Half a surrogate pair is
// refused too, not replaced.
TEST(SecretCodeTest, DecodesUtf16LittleEndianBytes) {
    const CodeCase cases[] = {
        {"65,0,66,0", "AB"},
        {"0,16,59,16", "\xe1\x80\x80\xe1\x80\xbb"}, // Myanmar U+1000 U+103B
        {"61,216,0,222", "\xf0\x9f\x98\x80"},       // a surrogate pair
        {"255,0", "\xc3\xbf"},
        {"", std::nullopt},   // no piece at all
        {"65", std::nullopt}, // odd count
        {"65,0,66", std::nullopt},
        {"256,0", std::nullopt},
        {"-1,0", std::nullopt},
        {"a,0", std::nullopt},
        {"65, 0", std::nullopt},
        {"65,,0", std::nullopt},
        {"65,0,", std::nullopt},
        {"0065,0", std::nullopt},
        {"0,216", std::nullopt}, // half a pair
        {"0,220,65,0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VD_Config::DecodeSecretCode(c.stored), c.decoded) << c.stored;
}

// The decoded text is not cached, so a changed stored value takes effect at the next read, even
// when the new value is unusable and gives nullopt.
TEST(SecretCodeTest, IsDecodedOnEveryRead) {
    VD_Config::SecretCodeEncrypted = "65,0";
    EXPECT_EQ(VD_Config::SecretCode(), "A");
    VD_Config::SecretCodeEncrypted = "66,0";
    EXPECT_EQ(VD_Config::SecretCode(), "B");
    VD_Config::SecretCodeEncrypted = "66";
    EXPECT_EQ(VD_Config::SecretCode(), std::nullopt);
    VD_Config::SecretCodeEncrypted.clear();
}

// True for an empty text as well, so callers check the length separately.
bool drawnFrom(const std::string& text, std::string_view alphabet) {
    return text.find_first_not_of(alphabet) == std::string::npos;
}

// The ID is made on first use and then read back from the store. The alphabet leaves out the
// capital O and the digit 0.
TEST_F(ConfigTest, TheGeneratedUserIdIsMadeOnceUntilTheStoreIsCleared) {
    std::string first = VD_Config::GenericUserID();
    EXPECT_EQ(first.size(), 12u);
    EXPECT_TRUE(drawnFrom(first, "ABCDEFGHIJKLMNPQRSTUVWXYZ123456789")) << first;
    EXPECT_EQ(VD_Config::GenericUserID(), first);
    EXPECT_EQ(BaseProfile::GetStringValue("generics_user_id"), first);
    // Opens the same file again, so a match on the next line means that the ID was saved to disk
    // and not merely held in memory.
    engine::PreferenceStore::UseFile(folder / "preferences.sqlite");
    EXPECT_EQ(VD_Config::GenericUserID(), first);
    PlayerProfile::ClearSavedData();
    std::string second = VD_Config::GenericUserID();
    EXPECT_EQ(second.size(), 12u);
    // Twelve characters from an alphabet of 34 allow about 2.4e18 IDs, so a chance repeat is not a
    // practical concern.
    EXPECT_NE(second, first);
    VD_Config::GenericUserID("GIVEN");
    EXPECT_EQ(VD_Config::GenericUserID(), "GIVEN");
}

TEST(GenerateTest, IdentifiersUseTheirAlphabetsAndDoNotRepeat) {
    EXPECT_EQ(VD_Config::GenerateUniqueID(0), "");
    // The leading '#' comes on top of the requested length: 0 gives "#" alone, and 8 gives nine
    // characters.
    EXPECT_EQ(VD_Config::GenerateUniqueSessionName(0), "#");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string id = VD_Config::GenerateUniqueID(16);
        EXPECT_EQ(id.size(), 16u);
        EXPECT_TRUE(drawnFrom(id, "ABCDEFGHIJKLMNPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789"));
        seen.insert(id);
        std::string session = VD_Config::GenerateUniqueSessionName(8);
        ASSERT_EQ(session.size(), 9u);
        EXPECT_EQ(session[0], '#');
        EXPECT_TRUE(drawnFrom(session.substr(1), "1234567890!@#$%^&*()_+")) << session;
    }
    EXPECT_EQ(seen.size(), 50u);
    // Over many draws every letter of the alphabet turns up: the draw reaches its whole range.
    std::string all;
    // 6000 draws from 60 characters: the odds that some character never turns up are below 1e-40,
    // so a miss points to a draw that falls short of its range.
    for (int i = 0; i < 200; ++i) all += VD_Config::GenerateUniqueID(30);
    for (char c : std::string_view("ABCDEFGHIJKLMNPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789"))
        EXPECT_NE(all.find(c), std::string::npos) << c;
}

// A 9 in third place means Ooredoo and a 7 means Telenor; other numbers fall to MPT, including
// those with fewer than three characters. An empty number gives None. Prefixes are not stripped:
// the third character of "+959" is 5.
TEST(OperatorTest, TheThirdCharacterOfTheNumberDecides) {
    const std::pair<const char*, PhoneOperatorType> cases[] = {
        {"", PhoneOperatorType::None},
        {"099123456", PhoneOperatorType::Ooredoo},
        {"097123456", PhoneOperatorType::Telenor},
        {"095123456", PhoneOperatorType::MPT},
        {"09", PhoneOperatorType::MPT},
        {"9", PhoneOperatorType::MPT},
        {"+959", PhoneOperatorType::MPT},
    };
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(VD_Config::OperatorFor(number), expected) << number;
}

TEST_F(ConfigTest, OperatorTypeAsksTheAndroidSideAndLogsOnlyInDebugBuilds) {
    // No Android side is installed yet, so there is no number to judge.
    EXPECT_EQ(VD_Config::OperatorType(), PhoneOperatorType::None);
    auto plugin = onAndroid();
    makeConfig();
    plugin->Returns("GetPhoneNum", std::string("0971234567"));
    LogCapture log;
    EXPECT_EQ(VD_Config::OperatorType(), PhoneOperatorType::Telenor);
    EXPECT_FALSE(log.Contains("Getting telephone number"));
    // The flag is read at each call, so the same config starts writing the number to the log from
    // here on.
    VD_Config::bReleaseVersion = false;
    EXPECT_EQ(VD_Config::OperatorType(), PhoneOperatorType::Telenor);
    EXPECT_TRUE(log.Contains("Getting telephone number : 0971234567"));
}

TEST(ConfigLogTest, WritesOnlyWhenNotARelease) {
    LogCapture log;
    VD_Config::bReleaseVersion = true;
    VD_Config::Log("hidden line");
    VD_Config::bReleaseVersion = false;
    VD_Config::Log("shown line");
    // Restored before the checks, because a failing ASSERT leaves the test at once and would
    // otherwise hand the debug setting to later tests.
    VD_Config::bReleaseVersion = true;
    EXPECT_FALSE(log.Contains("hidden line"));
    // Must hold before the next line takes the last record, which an empty list does not have.
    ASSERT_TRUE(log.Contains("shown line"));
    EXPECT_EQ(log.Records().back().level, engine::LogLevel::Debug);
}

// Debug mode is switched on because that is when VD_Config writes its own lines; in release mode
// there would be little to search.
TEST_F(ConfigTest, NoSecretReachesALogLineEvenInADebugBuild) {
    auto s = settings();
    s.bReleaseVersion = false;
    s.SecretCodeEncrypted = "84,0,111,0,112,0,83,0,101,0,99,0,114,0,101,0,116,0"; // "TopSecret"
    s.campaignConfig.Secret = "campaign-SECRET-91c2";
    s.facebookAppConfig.FB_AppSecret = "fb-SECRET-1";
    s.facebookAppConfig.FB_AccessToken = "fb-TOKEN-1";
    // Starts before the bridge and the config exist, so lines written during creation are searched
    // as well.
    LogCapture log;
    auto plugin = onAndroid();
    plugin->Returns("GetPhoneNum", std::string("0991234567"));
    plugin->Returns("GetIMEI", std::string("3569"));
    makeConfig(s);
    // Gives the world two frames to run, so lines written after creation are caught too.
    runner.StepFrames(2);
    VD_Config::Host();
    VD_Config::SecretCode();
    VD_Config::GenericUserID();
    VD_Config::OperatorType();
    VD_Config::DeviceID();
    // With an empty log the loop below would pass without having checked anything.
    ASSERT_FALSE(log.Lines().empty());
    // Searches for the secret code in both forms, decoded and as stored, since either one would
    // give it away.
    for (const auto& line : log.Lines())
        for (const std::string& secret :
             {std::string("appkey-SECRET-7f3a"), std::string("TopSecret"), s.SecretCodeEncrypted,
              s.campaignConfig.Secret, s.facebookAppConfig.FB_AppSecret,
              s.facebookAppConfig.FB_AccessToken})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

} // namespace
