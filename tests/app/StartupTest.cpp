// The start-up scenes in the headless runner: the screen modes the pre-splash and the splash
// pick, the first-run reset, the one persistent resources object, the phone-state permission
// on "Android", the splash's bar over the main scene's load, and the way to the main screen.

#include "accounts/Box_SSOLogin.h"
#include "app/shell/MenuScene.h"
#include "app/startup/Menu_Splash.h"
#include "app/startup/StartupScenes.h"
#include "client/ManagedResources.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Connector.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Messenger.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "shell/state/GlobalVariables.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/BreakStore.h"
#include "tests/support/SimulatedAndroidBridge.h"
#include "tests/support/SimulatedAndroidPlugin.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace {

using engine::GameObject;
using engine::SceneManager;
using engine::Screen;
using Args = std::vector<engine::BridgeArgument>;

class StartupTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        std::string error;
        ASSERT_TRUE(app::ShellArt::LoadFirst(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, *art, error))
            << error;
        resources = app::StartupScenes::ResourcesTemplate(settings);
        app::StartupScenes::Register(art, resources);
        // A main scene of the test's own, unless a test registers the real one.
        SceneManager::RegisterScene(app::MenuScene::Name, [this](engine::SceneLoad&) {
            ++menuBuilds;
            if (onMenuBuilt) onMenuBuilt();
        });
    }
    void TearDown() override {
        runner.reset();
        testing_support::ResetProcessState();
    }
    void Start(int width = 720, int height = 1280) {
        engine::HeadlessRunner::Options o;
        o.screenWidth = width;
        o.screenHeight = height;
        runner.emplace(o);
    }
    // The scene loaded and built: one frame.
    void Load(const char* scene) {
        SceneManager::LoadSceneAsync(scene);
        runner->Step();
    }
    // Frames until `done`: at least 5 s of stepped time, and as many more as 30 s of real time
    // take, for the sounds that workers decode during a load.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const int frames = static_cast<int>(5 / runner->frameSeconds());
        for (int i = 0; !done(); ++i) {
            if (i >= frames && std::chrono::steady_clock::now() >= deadline) return false;
            if (i >= frames) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runner->Step();
        }
        return true;
    }
    // Until the main scene has been built `count` times in all.
    bool RunUntilMenuBuilds(int count) {
        return RunUntil([&] { return menuBuilds >= count; });
    }
    std::vector<GameObject*> ResourceObjects() {
        std::vector<GameObject*> found;
        for (const auto& root : runner->world().roots())
            if (root->name().rfind("MyManagedResources", 0) == 0 && !root->IsBeingDestroyed())
                found.push_back(root.get());
        return found;
    }

    std::shared_ptr<app::ShellArt> art = std::make_shared<app::ShellArt>();
    ClientSettings settings;
    engine::Prefab resources;
    std::optional<engine::HeadlessRunner> runner;
    int menuBuilds = 0;
    std::function<void()> onMenuBuilt;
};

struct ModeCase {
    const char* name;
    int width, height;
    int wantWidth, wantHeight;
    int wantQuality;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class PreSplashMode : public StartupTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PreSplashMode, FollowsTheWidthTheAppStartsWith) {
    const ModeCase& c = GetParam();
    Start(c.width, c.height);
    Load(app::StartupScenes::PreSplashName);
    EXPECT_EQ(Screen::width(), c.wantWidth);
    EXPECT_EQ(Screen::height(), c.wantHeight);
    EXPECT_EQ(Screen::qualityLevel(), c.wantQuality);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_TRUE(engine::Application::runInBackground());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

INSTANTIATE_TEST_SUITE_P(Widths, PreSplashMode,
                         ::testing::Values(ModeCase{"Width700", 700, 1280, 450, 800, 1},
                                           ModeCase{"Width701", 701, 1280, 720, 1280, 0},
                                           ModeCase{"Width1440", 1440, 2560, 720, 1280, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class SplashMode : public StartupTest, public ::testing::WithParamInterface<ModeCase> {};

// When the splash runs first: only a width beyond 1300 is scaled, by the float 0.7 (2560 × 0.7f
// is 1792 in float arithmetic, 1791 with the factor widened to double).
TEST_P(SplashMode, ScalesOnlyWidthsBeyond1300) {
    const ModeCase& c = GetParam();
    Start(c.width, c.height);
    Load(app::StartupScenes::SplashName);
    EXPECT_EQ(Screen::width(), c.wantWidth);
    EXPECT_EQ(Screen::height(), c.wantHeight);
}

INSTANTIATE_TEST_SUITE_P(Widths, SplashMode,
                         ::testing::Values(ModeCase{"Width1300", 1300, 2560, 1300, 2560, 0},
                                           ModeCase{"Width1301", 1301, 2560, 910, 1792, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, PreSplashLoadsTheSplashAfterOneSecond) {
    Start();
    Load(app::StartupScenes::PreSplashName);
    runner->RunFor(0.95);
    EXPECT_EQ(SceneManager::activeSceneName(), app::StartupScenes::PreSplashName);
    // The splash, and at once the main scene of this test, which has nothing to load.
    runner->RunFor(0.1);
    EXPECT_EQ(menuBuilds, 1);
}

TEST_F(StartupTest, TheFirstRunResetRunsOnceBeforeTheMainSceneReadsTheProfile) {
    // Left by an earlier install that never finished its first start.
    VD_Profile::AccessToken("stale");
    std::string seenToken;
    float seenVolume = -1;
    onMenuBuilt = [&] {
        seenToken = VD_Profile::AccessToken();
        seenVolume = PlayerProfile::VolumeSFX();
    };
    Start();
    Load(app::StartupScenes::SplashName);
    ASSERT_TRUE(RunUntilMenuBuilds(1));
    EXPECT_EQ(seenToken, "");
    EXPECT_FLOAT_EQ(seenVolume, 0.8f);
    EXPECT_FLOAT_EQ(PlayerProfile::VolumeMusic(), 0.1f);
    const std::string firstStart = PlayerProfile::LifeStartTime();
    EXPECT_FALSE(firstStart.empty());

    // The next start finds the marker and leaves the profile as the user left it.
    VD_Profile::AccessToken("signed-in");
    PlayerProfile::VolumeSFX(0.3f);
    restart();
    runner.reset();
    Start();
    Load(app::StartupScenes::SplashName);
    ASSERT_TRUE(RunUntilMenuBuilds(2));
    EXPECT_EQ(seenToken, "signed-in");
    EXPECT_FLOAT_EQ(seenVolume, 0.3f);
    EXPECT_EQ(PlayerProfile::LifeStartTime(), firstStart);
}

TEST_F(StartupTest, AStoreThatCannotBeReadIsNotResetAsAFirstRun) {
    VD_Profile::AccessToken("signed-in");
    PlayerProfile::LifeStartTime("2026-01-01T00:00:00Z");
    testing_support::BreakOpenStore(file());
    engine::LogCapture log;
    Start();
    Load(app::StartupScenes::SplashName);
    ASSERT_TRUE(RunUntilMenuBuilds(1));
    EXPECT_TRUE(log.Contains("Preference \"LifeStartTime\" could not be read"));
    // The reset was never tried: it would have erased every key of a store that came back.
    EXPECT_FALSE(log.Contains("Preferences were not cleared"));
    EXPECT_FALSE(log.Contains("\"VolumeSFX\" was not stored"));
}

TEST_F(StartupTest, OneResourcesObjectCarriesTheSingletonsAcrossEveryScene) {
    Start();
    Load(app::StartupScenes::PreSplashName);
    ASSERT_EQ(ResourceObjects().size(), 1u);
    engine::Ref<GameObject> kept = ResourceObjects()[0];
    EXPECT_EQ(kept->name(), "MyManagedResources(Clone)");
    EXPECT_NE(kept->GetComponent<ManagedResources>(), nullptr);
    EXPECT_NE(kept->GetComponent<VD_Connector>(), nullptr);
    EXPECT_EQ(VD_Config::instance(), kept->GetComponent<VD_Config>());
    ASSERT_TRUE(RunUntilMenuBuilds(1));
    // The main scene loads the splash scene again: its manager finds the object.
    Load(app::StartupScenes::SplashName);
    ASSERT_TRUE(RunUntilMenuBuilds(2));
    ASSERT_TRUE(kept);
    EXPECT_EQ(ResourceObjects(), std::vector<GameObject*>{kept.get()});
    EXPECT_EQ(VD_Config::instance(), kept->GetComponent<VD_Config>());
}

// The load's three preparation steps take three frames: the bar follows them at a pace the eye
// can see, and the build replaces the splash only once the bar has got there.
TEST_F(StartupTest, TheSplashBarShowsTheMainSceneLoadAsItGoes) {
    SceneManager::RegisterScene(
        app::MenuScene::Name, [this](engine::SceneLoad&) { ++menuBuilds; },
        [] { return std::vector<std::function<void()>>(3, [] {}); });
    Start();
    Load(app::StartupScenes::SplashName);
    engine::Ref<engine::ui::Image> fill =
        runner->world().Find("SplashMenu/Splash/Bar/Fill")->GetComponent<engine::ui::Image>();
    std::vector<float> shown;
    double movedAt = -1;
    auto hook = runner->loop().AddHook(engine::FrameLoop::Hook::AfterTweens, [&] {
        if (!fill || (!shown.empty() && shown.back() == fill->fillAmount)) return;
        shown.push_back(fill->fillAmount);
        if (movedAt < 0 && fill->fillAmount > 0) movedAt = engine::Time::unscaledTime();
    });
    ASSERT_TRUE(RunUntilMenuBuilds(1));
    const double builtAt = engine::Time::unscaledTime();
    runner->loop().RemoveHook(hook);
    EXPECT_FALSE(fill);
    EXPECT_GE(shown.size(), 10u) << ::testing::PrintToString(shown);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_FLOAT_EQ(shown.back(), 0.9f);
    EXPECT_GE(builtAt - movedAt, 0.3) << "the moving bar is up long enough to be seen";
}

// On "Android": the bridge is connected at the splash's creation, after the resources
// object's configuration did so, and the phone-state permission is asked for only when it may be.
struct PermissionCase {
    const char* name;
    int32_t status;
    bool logged;
    bool asked;
    friend void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }
};

class SplashPermission : public StartupTest, public ::testing::WithParamInterface<PermissionCase> {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
        plugin->Returns("Initialise", {});
        plugin->Returns("RequestPermission", int32_t{0});
        VD_NativeWrapper::InstallBridge(std::make_shared<testing_support::SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass)));
    }
    std::shared_ptr<testing_support::SimulatedAndroidPlugin> plugin;
};

TEST_P(SplashPermission, IsAskedForOnlyWhenItMayBe) {
    const PermissionCase& c = GetParam();
    plugin->Returns("GetPermissionStatus", c.status);
    settings.ChatPublicID = "chat-id";
    settings.serverConfig.AppName = "app-name";
    app::StartupScenes::Register(art, app::StartupScenes::ResourcesTemplate(settings));
    engine::LogCapture log;
    Start();
    Load(app::StartupScenes::SplashName);
    runner->Step(); // the splash starts
    auto initialised = plugin->CallsOf("Initialise");
    ASSERT_EQ(initialised.size(), 2u);
    EXPECT_EQ(initialised[0].args, (Args{std::string("chat-id"), std::string("app-name")}));
    EXPECT_EQ(initialised[1].args, (Args{std::string("lorra_venn"), std::string("lorra_venn")}));
    auto statuses = plugin->CallsOf("GetPermissionStatus");
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0].args, Args{std::string("android.permission.READ_PHONE_STATE")});
    EXPECT_EQ(log.Contains("Requesting a new permission request since it's not granted yet : "
                           "READ_PHONE_STATE"),
              c.logged);
    auto requests = plugin->CallsOf("RequestPermission");
    ASSERT_EQ(requests.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(requests[0].args, Args{std::string("android.permission.READ_PHONE_STATE")});
    }
    // The answer does not hold the start up.
    EXPECT_TRUE(RunUntilMenuBuilds(1));
}

INSTANTIATE_TEST_SUITE_P(Statuses, SplashPermission,
                         ::testing::Values(PermissionCase{"Granted", 0, false, false},
                                           PermissionCase{"Rationale", 1, true, false},
                                           PermissionCase{"CanRequest", 2, true, true},
                                           PermissionCase{"NotSupported", -1, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real main scene after the real start-up scenes: its sounds are decoded during the load,
// and the sign-on box is there to open the first screen (its paths: the sign-on tests).
TEST_F(StartupTest, TheStartLeadsToTheMainScene) {
    app::MenuScene::Register(art, LORRA_RESOURCE_DIR);
    Start();
    Load(app::StartupScenes::PreSplashName);
    ASSERT_FALSE(art->music);
    ASSERT_TRUE(RunUntil([&] {
        return SceneManager::activeSceneName() == app::MenuScene::Name &&
               MainMenuManager::instance() && Box_SSOLogin::instance();
    }));
    EXPECT_TRUE(art->music);
    EXPECT_TRUE(art->click);
    EXPECT_EQ(ResourceObjects().size(), 1u);
    EXPECT_NE(VD_Config::instance(), nullptr);
    // 1 s of the pre-splash, and the load while its bar fills.
    EXPECT_GT(engine::Time::time(), 1.0);
    EXPECT_LT(engine::Time::time(), 1.2 + Menu_Splash::BarFillSeconds);
}

} // namespace
