// The main scene as the program builds it, in the headless runner with offscreen drawing: the
// main screen in both languages (reached by a signed-in user without a network), its quit
// question through the real boxes, and a script that taps through it.

#include "app/shell/MenuScene.h"

#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Automation.h"
#include "engine/ui/UiSystem.h"
#include "profile/PlayerProfile.h"
#include "shell/state/GlobalVariables.h"
#include "tests/profile/ProfileFixture.h"
#include "tests/support/OfflineClient.h"
#include "tests/support/SimulatedAndroidBridge.h"
#include "tests/support/SimulatedAndroidPlugin.h"
#include "tests/support/StoredCatalog.h"
#include "tests/support/Tap.h"
#include "tests/support/TempFolder.h"
#include "tests/support/state/StateReset.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::GameObject;

class MenuSceneTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        std::string error;
        ASSERT_TRUE(app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) << error;
    }
    void TearDown() override {
        ui.reset();
        runner.reset();
        client.reset();
        testing_support::ResetProcessState();
    }
    // Drawing every frame (for scripts that take screenshots) or only when asked.
    void Start(const char* language, bool drawEveryFrame = false) {
        PlayerProfile::Language(language);
        // Signed in on an earlier run, which stored the catalog: the start reads it back.
        testing_support::OfflineClient::StoreSignIn();
        engine::Application::SetPersistentDataPath(data.path().string());
        testing_support::StoreCatalog();
        runner.emplace();
        ui.emplace(runner->loop());
        client.emplace(runner->loop());
        if (drawEveryFrame) ui->SetTarget(&target.renderer());
        scene = app::MenuScene::Build(art);
        // The sign-on box's authorize fails, and the stored sign-in opens the main screen.
        ASSERT_TRUE(client->RunUntil(*runner, [&] { return scene.mainMenu->bActive; }));
        runner->RunFor(1.0);
    }
    void Tap(const char* path) {
        GameObject* o = runner->world().Find(path);
        ASSERT_TRUE(o) << path;
        testing_support::TapCentre(o, [this] { runner->Step(); });
    }
    void Back() {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        runner->Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        runner->Step();
    }
    const std::uint8_t* Pixel(int x, int y) {
        ui->Draw(target.renderer());
        pixels = target.Pixels();
        return pixels.at(x, y);
    }

    testing_support::TempFolder data;
    app::ShellArt art;
    std::optional<engine::HeadlessRunner> runner;
    std::optional<engine::ui::UiSystem> ui;
    std::optional<testing_support::OfflineClient> client;
    engine::render::OffscreenTarget target{720, 1280};
    engine::render::Bitmap pixels{1, 1};
    app::MenuScene scene;
};

class MainScreenLanguage : public MenuSceneTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(MainScreenLanguage, OpensWithItsTilesAndTexts) {
    Start(GetParam());
    ASSERT_TRUE(scene.mainMenu->bActive);
    EXPECT_EQ(scene.manager->activeObject.get(), scene.mainMenu.get());
    EXPECT_FLOAT_EQ(scene.mainMenu->panel->alpha, 1);
    EXPECT_EQ(scene.mainMenu->btnSongs->Text(), scene.localisation->GetText("ID_Songs"));
    // The songs tile is drawn in its colour; the boxes are hidden.
    const auto* p = Pixel(100, 300);
    EXPECT_GT(p[0], 220);
    EXPECT_LT(p[1], 140);
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    EXPECT_FALSE(scene.messageBox->gameObject()->child(0)->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Languages, MainScreenLanguage, ::testing::Values("English", "Myanmar"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(MenuSceneTest, QuitQuestionAnsweredBothWays) {
    Start("English");
    Back();
    runner->RunFor(0.6);
    ASSERT_TRUE(scene.messageBox->bActive);
    EXPECT_EQ(scene.messageBox->txtDescription->Text(), "Do you want to close the app?");
    // The look: the screen dimmed around a light panel with the two answers.
    const auto* corner = Pixel(5, 640);
    EXPECT_LT(corner[2], 170); // sky blue, dimmed
    const auto* panel = Pixel(360, 500);
    EXPECT_GT(panel[0], 240);
    EXPECT_GT(panel[2], 220);
    EXPECT_TRUE(runner->world().Find("Menu/Boxes/Box_Message/Panel/Cancel")->activeInHierarchy());
    // The button's click and the box's closing sound play on pooled sound objects (beside the
    // lessons' letter buttons from the same pool).
    const size_t pooled = engine::ObjectPool::Get("ObjectPool")->SpawnedCount();
    Tap("Menu/Boxes/Box_Message/Panel/Cancel");
    EXPECT_EQ(engine::ObjectPool::Get("ObjectPool")->SpawnedCount(), pooled + 2);
    runner->RunFor(1);
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_FALSE(scene.mainMenu->bMessageBoxShowing);
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);

    Back();
    runner->RunFor(0.6);
    Tap("Menu/Boxes/Box_Message/Panel/OK");
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(MenuSceneTest, ScriptTapsThroughTheMainScreen) {
    VD_Config::bReleaseVersion = false;
    Start("English", true);
    testing_support::TempFolder folder;
    const std::string shot = (folder.path() / "main-myanmar.png").string();
    engine::ui::Automation script;
    std::string error;
    ASSERT_TRUE(script.Parse("wait-for Menu/Screens/MainMenu/Songs\n"
                             "back\n"
                             "wait-for Menu/Boxes/Box_Message/Panel/Cancel\n"
                             "wait 0.6\n"
                             "tap Menu/Boxes/Box_Message/Panel/Cancel\n"
                             "wait 1\n"
                             "tap Menu/Screens/MainMenu/Language\n"
                             "wait 0.5\n"
                             "screenshot " +
                                 shot +
                                 "\n"
                                 "tap Menu/Screens/MainMenu/Poems\n"
                                 "wait-for-shown Menu/Screens/SongsListMenu\n"
                                 "back\n"
                                 "wait-for-shown Menu/Screens/MainMenu\n"
                                 "wait 0.6\n"
                                 "back\n"
                                 "wait-for Menu/Boxes/Box_Message/Panel/Cancel 2\n"
                                 "quit\n",
                             "main.script", error))
        << error;
    engine::LogCapture log;
    script.Attach(*ui);
    ASSERT_TRUE(runner->RunUntilQuit(30));
    VD_Config::bReleaseVersion = true;
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_EQ(PlayerProfile::Language(), "Myanmar");
    EXPECT_EQ(scene.mainMenu->btnSongs->Text(),
              scene.localisation->GetText("ID_Songs", ELanguage::Myanmar));
    EXPECT_EQ(GlobalVariables::strTitleID, "ID_Poems");
    // The poems list, and back from it to the main screen, whose back key asks to quit.
    EXPECT_FALSE(log.Contains("menu type doesn't exist"));
    EXPECT_EQ(scene.manager->activeObject.get(), scene.mainMenu.get());
    EXPECT_TRUE(scene.mainMenu->bMessageBoxShowing);
    auto png = engine::render::ImageCodec::Load(shot, error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, 720);
    EXPECT_EQ(png->height, 1280);
}

// The back press that opens the quit question must not start a hide elsewhere that later
// clears the popup flag under the question: back still answers it long after it opened.
TEST_F(MenuSceneTest, BackClosesTheQuitQuestionHowLongItHasBeenUp) {
    Start("English");
    Back();
    runner->RunFor(2);
    ASSERT_TRUE(scene.messageBox->bActive);
    EXPECT_TRUE(GlobalVariables::bShowingPopupBox);
    Back();
    EXPECT_FALSE(scene.mainMenu->bMessageBoxShowing);
    runner->RunFor(1);
    EXPECT_FALSE(scene.messageBox->gameObject()->child(0)->activeSelf());
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    EXPECT_FALSE(engine::Application::quitRequested());
}

struct TileCase {
    const char* tile;
    const char* missing;
    friend void PrintTo(const TileCase& c, std::ostream* os) { *os << c.tile; }
};

class CategoryTile : public MenuSceneTest, public ::testing::WithParamInterface<TileCase> {};

// In a scene without the song list the song categories ask for a screen it lacks, and the user
// must stay on the main screen, uncovered, with a working back key.
TEST_P(CategoryTile, ASwitchToAMissingScreenLeavesTheMainScreenUp) {
    VD_Config::bReleaseVersion = false;
    Start("English");
    scene.manager->objSongsListMenu = nullptr;
    engine::LogCapture log;
    Tap((std::string("Menu/Screens/MainMenu/") + GetParam().tile).c_str());
    runner->RunFor(2);
    VD_Config::bReleaseVersion = true;
    EXPECT_TRUE(log.Contains(std::string(GetParam().missing) + " menu type doesn't exist"));
    EXPECT_EQ(scene.manager->activeObject.get(), scene.mainMenu.get());
    EXPECT_EQ(scene.manager->curMenuType, MenuType::MainMenu);
    EXPECT_TRUE(scene.mainMenu->bActive);
    EXPECT_FLOAT_EQ(scene.mainMenu->panel->alpha, 1);
    EXPECT_FALSE(scene.fade->gameObject()->child(0)->activeSelf());
    // The songs tile in its own colour: nothing covers or dims the screen.
    const auto* p = Pixel(100, 300);
    EXPECT_GT(p[0], 220);
    EXPECT_LT(p[1], 140);
    Back();
    runner->RunFor(0.6);
    EXPECT_TRUE(scene.messageBox->bActive);
    EXPECT_EQ(scene.messageBox->returnedCode, Menu_Main::QuitCode);
}

INSTANTIATE_TEST_SUITE_P(Tiles, CategoryTile,
                         ::testing::Values(TileCase{"Songs", "SongsListMenu"},
                                           TileCase{"Poems", "SongsListMenu"},
                                           TileCase{"EnglishSongs", "SongsListMenu"}),
                         [](const auto& info) { return std::string(info.param.tile); });

// On "Android" (the simulated plugin): permission replies through the client's event hub.
class PermissionReplyTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        plugin = std::make_shared<testing_support::SimulatedAndroidPlugin>();
        plugin->Returns("Initialise", {});
        plugin->Returns("ShouldShowRequestPermissionRationale", false);
        plugin->Returns("GotoAppSettings", {});
        // What the sign-on box's authorize carries: the device and the app's build.
        plugin->Returns("GetIMEI", std::string("356938035643809"));
        plugin->Returns("GetCurAppBundleID", std::string("com.lorra.venn"));
        plugin->Returns("GetCurAppVersionCode", 42.0);
        VD_NativeWrapper::InstallBridge(std::make_shared<testing_support::SimulatedAndroidBridge>(
            plugin, std::string(VD_NativeWrapper::PluginClass)));
        Start("English");
    }
    std::shared_ptr<testing_support::SimulatedAndroidPlugin> plugin;
};

TEST_F(PermissionReplyTest, APermissionRefusedForGoodOffersTheSettingsPage) {
    engine::LogCapture log;
    VD_Events::FireAndroidPermissionCallback(
        R"({"Permission":"android.permission.READ_PHONE_STATE","RawStatus":0}|)"
        R"({"Permission":"android.permission.GET_ACCOUNTS","RawStatus":-1})");
    EXPECT_TRUE(log.Contains("Results for premission request:\nPermission: "
                             "android.permission.READ_PHONE_STATE, Result: PERMISSION_GRANTED (0), "
                             "CanNotAskAgain: False\nPermission: android.permission.GET_ACCOUNTS, "
                             "Result: PERMISSION_DENIED (-1), CanNotAskAgain: True"));
    runner->RunFor(0.6);
    // The main screen's question is the one up: it came last within the box's first 0.5 s.
    ASSERT_TRUE(scene.messageBox->bActive);
    EXPECT_EQ(scene.messageBox->returnedCode, Menu_Main::PermissionsCode);
    EXPECT_EQ(scene.messageBox->txtDescription->Text(),
              scene.localisation->GetText("ID_PermissionsNeeded"));
    Tap("Menu/Boxes/Box_Message/Panel/OK");
    EXPECT_EQ(plugin->CallsOf("GotoAppSettings").size(), 1u);
}

TEST_F(PermissionReplyTest, GrantedOrStillExplainablePermissionsAskNothing) {
    plugin->Returns("ShouldShowRequestPermissionRationale", true);
    VD_Events::FireAndroidPermissionCallback(
        R"({"Permission":"android.permission.READ_PHONE_STATE","RawStatus":0}|)"
        R"({"Permission":"android.permission.GET_ACCOUNTS","RawStatus":-1})");
    runner->RunFor(0.6);
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    EXPECT_TRUE(plugin->CallsOf("GotoAppSettings").empty());
}

// The client core's busy steps (the offline sync's among them) show the shell's indicator.
TEST_F(MenuSceneTest, ClientBusyStepsShowAndHideTheBusyIndicator) {
    Start("English");
    VD_ClientUi::Current().ShowBusy();
    runner->RunFor(0.6);
    EXPECT_TRUE(scene.busy->bActive);
    EXPECT_FLOAT_EQ(scene.busy->curAlpha, 1);
    VD_ClientUi::Current().HideBusy();
    runner->RunFor(1);
    EXPECT_FLOAT_EQ(scene.busy->curAlpha, 0);
    EXPECT_FALSE(scene.busy->gameObject()->child(0)->activeSelf());
}

} // namespace
