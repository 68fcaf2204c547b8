// Screens and the main manager: switching, the fades, the back key, and the main screen's
// categories and quit question.

#include "client/VD_Config.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/FadeManager.h"
#include "shell/menus/MainMenuManager.h"
#include "shell/menus/Menu_Main.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// A screen that counts its back actions.
class CountingMenu : public Menu {
    ENGINE_COMPONENT(CountingMenu)
public:
    // Replaces the base action with a count, so `backs` tells how many presses reached this
    // screen.
    void onBack() override { ++backs; }
    int backs = 0;
};

class MenuTest : public ShellFixture {
protected:
    template <class T>
    T* Screen(const std::string& name) {
        auto* root = GameObject::Create(name);
        // The root stays inactive while it is being built, so the menu wakes only when its canvas
        // group and children are all in place. Activating it earlier would let the menu look for
        // animators that do not exist yet.
        root->SetActive(false);
        root->AddComponent<engine::ui::RectTransform>();
        root->AddComponent<engine::ui::CanvasGroup>();
        GameObject* content = GameObject::Create("Content", root);
        auto* item = content->AddComponent<ItemAnimator>();
        item->animationType = UI_AnimationType::Alpha;
        GameObject* hidden = GameObject::Create("Hidden", root);
        hidden->AddComponent<ItemAnimator>();
        hidden->SetActive(false);
        T* menu = root->AddComponent<T>();
        root->SetActive(true);
        return menu;
    }
    MainMenuManager* Manager() {
        return GameObject::Create("MenuManager")->AddComponent<MainMenuManager>();
    }
    // Reads the first child, which Screen makes "Content". Hiding a screen switches off that
    // child, so the root's own active state would not tell.
    static bool Shown(Menu* m) { return m->gameObject()->child(0)->activeSelf(); }
};

TEST_F(MenuTest, ScreensStartHiddenAndCollectTheirActiveAnimators) {
    Menu* m = Screen<Menu>("Main");
    EXPECT_EQ(m->itemAnimators.size(), 1u); // the inactive child's animator is left out
    Run(0.3);
    EXPECT_FALSE(Shown(m));
    EXPECT_FLOAT_EQ(m->panel->alpha, 0);
}

TEST_F(MenuTest, SwitchingFadesOneOutAndTheOtherIn) {
    MainMenuManager* manager = Manager();
    Menu* main = Screen<Menu>("Main");
    Menu* login = Screen<Menu>("Login");
    manager->objMainMenu = main;
    manager->objLoginMenu = login;
    Run(0.3);

    EXPECT_EQ(manager->CreateMenu(MenuType::MainMenu), main);
    EXPECT_TRUE(main->bActive);
    EXPECT_TRUE(Shown(main));
    Run(0.15);
    // The fade in takes 0.25 s, so 0.15 s gives 0.15 / 0.25 = 0.6; the second 0.15 s carries it
    // past the end.
    EXPECT_NEAR(main->panel->alpha, 0.6f, 0.05f);
    Run(0.15);
    EXPECT_FLOAT_EQ(main->panel->alpha, 1);
    EXPECT_EQ(manager->CreateMenu(MenuType::MainMenu), nullptr); // already the current type

    // Tearing down resets the current type to None. The next CreateMenu then has nothing to match
    // and goes ahead, while the old screen fades out by itself.
    manager->DestroyMenu();
    EXPECT_EQ(manager->curMenuType, MenuType::None);
    EXPECT_EQ(manager->CreateMenu(MenuType::LoginMenu), login);
    // Input goes off at once, although the old screen stays fully visible for the hold that
    // follows.
    EXPECT_FALSE(main->panel->interactable);
    Run(0.2);
    EXPECT_FLOAT_EQ(main->panel->alpha, 1); // holds for 0.25 s
    // This brings the total to 0.55 s, past the 0.25 s hold and the 0.25 s fade, so the content is
    // switched off as well.
    Run(0.35);
    EXPECT_FLOAT_EQ(main->panel->alpha, 0);
    EXPECT_FALSE(Shown(main));
    EXPECT_TRUE(Shown(login));
    main->DestroyMenu(); // not active: nothing
    EXPECT_EQ(manager->activeObject.get(), login);
}

TEST_F(MenuTest, ShowingAgainSoonCancelsThePendingHide) {
    MainMenuManager* manager = Manager();
    Menu* main = Screen<Menu>("Main");
    manager->objMainMenu = main;
    Run(0.3);
    manager->CreateMenu(MenuType::MainMenu);
    Run(1);
    manager->DestroyMenu();
    // 0.3 s is past the 0.25 s hold but short of the fade's end at 0.5 s, so the show below
    // interrupts a hide that is under way. If that hide went on, it would switch the content off
    // under the visible screen.
    Run(0.3);
    manager->CreateMenu(MenuType::MainMenu);
    Run(1);
    EXPECT_TRUE(Shown(main));
    EXPECT_FLOAT_EQ(main->panel->alpha, 1);
}

TEST_F(MenuTest, CreateThenDeactivateLeavesTheTypeAtNone) {
    MainMenuManager* manager = Manager();
    Menu* main = Screen<Menu>("Main");
    Menu* list = Screen<Menu>("List");
    manager->objMainMenu = main;
    manager->objSongsListMenu = list;
    Run(0.3);
    manager->CreateMenu(MenuType::SongsListMenu);
    Run(1);
    // A back action's idiom: create the parent, then deactivate; the manager tears down.
    EXPECT_EQ(manager->CreateMenu(MenuType::MainMenu), main);
    // Deactivating the old screen also clears the manager's current type, even though the main
    // screen has just been created. That is why a further request for the main screen returns it
    // and not null.
    list->Deactivate();
    EXPECT_FALSE(list->bActive);
    EXPECT_EQ(manager->curMenuType, MenuType::None);
    Run(1);
    EXPECT_EQ(manager->CreateMenu(MenuType::MainMenu), main); // set-up runs again
}

TEST_F(MenuTest, AScreenNotInTheSceneIsLoggedAndChangesNothing) {
    // The missing-screen message is expected with the release flag off. The flag is static, so it
    // is set back by hand at the end; the checks in between are EXPECTs, which do not leave the
    // test early.
    VD_Config::bReleaseVersion = false;
    MainMenuManager* manager = Manager();
    Menu* main = Screen<Menu>("Main");
    manager->objMainMenu = main;
    manager->CreateMenu(MenuType::MainMenu);
    engine::LogCapture log;
    // A failed switch returns the screen that is still current, not null, and leaves the current
    // type alone. Null is kept for a request for the type already showing.
    EXPECT_EQ(manager->CreateMenu(MenuType::SongsListMenu), main);
    EXPECT_TRUE(log.Contains("SongsListMenu menu type doesn't exist"));
    EXPECT_TRUE(main->bActive);
    EXPECT_EQ(manager->curMenuType, MenuType::MainMenu);
    EXPECT_EQ(manager->CreateMenu(MenuType::MainMenu), nullptr); // still the current one
    VD_Config::bReleaseVersion = true;
}

struct MissingCase {
    const char* name;
    MenuType type;
    const char* logged;
    // Makes a failing case print its name instead of the raw bytes of the struct.
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MissingScreen : public MenuTest, public ::testing::WithParamInterface<MissingCase> {};

// The usual switch tears the current screen down first; when the next one is missing the user
// must not be left with nothing on screen and a dead back key.
TEST_P(MissingScreen, ATornDownScreenComesBackWhenTheNextIsMissing) {
    VD_Config::bReleaseVersion = false;
    MainMenuManager* manager = Manager();
    CountingMenu* main = Screen<CountingMenu>("Main");
    // A screen ignores the back key by default, so it is allowed here; otherwise the press at the
    // end could not show that the key works again.
    main->bDisableBackButton = false;
    manager->objMainMenu = main;
    Run(0.3);
    manager->CreateMenu(MenuType::MainMenu);
    Run(1);
    engine::LogCapture log;
    // After this the current type is None and the screen is on its way out. The failed CreateMenu
    // must undo both, restoring the screen, its type and its input.
    manager->DestroyMenu();
    EXPECT_EQ(manager->CreateMenu(GetParam().type), main);
    VD_Config::bReleaseVersion = true;
    EXPECT_TRUE(log.Contains(GetParam().logged));
    EXPECT_EQ(manager->activeObject.get(), main);
    EXPECT_EQ(manager->curMenuType, MenuType::MainMenu);
    Run(1);
    EXPECT_TRUE(Shown(main));
    EXPECT_FLOAT_EQ(main->panel->alpha, 1);
    PressBack();
    EXPECT_EQ(main->backs, 1);
    EXPECT_EQ(manager->CreateMenu(MenuType::MainMenu), nullptr); // still the current type
}

// The None case asks for the type the manager already holds after the teardown. It must still take
// the missing-screen path and bring the old screen back, not return null as for a repeated type.
INSTANTIATE_TEST_SUITE_P(
    Types, MissingScreen,
    ::testing::Values(MissingCase{"SongsList", MenuType::SongsListMenu,
                                  "SongsListMenu menu type doesn't exist"},
                      MissingCase{"Video", MenuType::VideoFullScreenMenu,
                                  "VideoFullScreenMenu menu type doesn't exist"},
                      MissingCase{"None", MenuType::None, "None menu type doesn't exist"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, BackKeyOnlyWhereTheScreenAllowsIt) {
    MainMenuManager* manager = Manager();
    CountingMenu* m = Screen<CountingMenu>("Main");
    manager->objMainMenu = m;
    Run(0.3);
    manager->CreateMenu(MenuType::MainMenu);
    Run(0.6);
    PressBack();
    // The screen is fully shown by now, so only its default back-button setting can hold the press
    // back.
    EXPECT_EQ(m->backs, 0);
    m->bDisableBackButton = false;
    PressBack();
    EXPECT_EQ(m->backs, 1);
}

TEST_F(MenuTest, MissingManagerIsLoggedUnderTheBaseName) {
    engine::LogCapture log;
    // The fixture forgets scene singletons in SetUp and this test creates no manager, so the
    // lookup finds none and logs the name without its "Main" prefix.
    EXPECT_EQ(MainMenuManager::instance(), nullptr);
    EXPECT_TRUE(
        log.Contains("Could not locate an MenuManager object. \n You have to have exactly one "
                     "MenuManager in the scene."));
}

// The main screen with a message box and a fade screen beside it.
class MainScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Texts();
        manager = Manager();
        main = Screen<Menu_Main>("MainMenu");
        main->bDisableBackButton = false;
        // Each tile gets the engine button before the UI_Button that works with it, and the loop
        // stores the result through a pointer to the matching field of the screen. The tiles sit
        // under the content child, so they are hidden and shown with it.
        for (auto* row : {&main->btnSongs, &main->btnPoems, &main->btnAlphabetSongs}) {
            auto* o = GameObject::Create("Tile", main->gameObject()->child(0));
            o->AddComponent<engine::ui::Button>();
            *row = o->AddComponent<UI_Button>();
        }
        list = Screen<Menu>("List");
        // Only the main and list screens are given to the manager. The alphabet screen is left out
        // on purpose, since two tests below depend on that switch failing.
        manager->objMainMenu = main;
        manager->objSongsListMenu = list;

        auto* boxRoot = GameObject::Create("Box_Message");
        boxRoot->AddComponent<engine::ui::CanvasGroup>();
        // The content child has to exist before the box component is added, as with the screens;
        // the fade screen below is built in the same order.
        GameObject::Create("Content", boxRoot);
        box = boxRoot->AddComponent<Box_Message>();
        auto* fadeRoot = GameObject::Create("Fade");
        fadeRoot->AddComponent<engine::ui::CanvasGroup>();
        GameObject::Create("Cover", fadeRoot);
        fade = fadeRoot->AddComponent<FadeManager>();
        Run(0.3);
        manager->CreateMenu(MenuType::MainMenu);
        Run(1);
    }
    MainMenuManager* manager = nullptr;
    Menu_Main* main = nullptr;
    Menu* list = nullptr;
    Box_Message* box = nullptr;
    FadeManager* fade = nullptr;
};

TEST_F(MainScreenTest, QuitQuestionCancelledKeepsTheAppAndConfirmedQuits) {
    PressBack();
    EXPECT_TRUE(main->bMessageBoxShowing);
    EXPECT_EQ(box->returnedCode, Menu_Main::QuitCode);
    PressBack(); // the box takes it: cancel
    EXPECT_FALSE(main->bMessageBoxShowing);
    EXPECT_FALSE(engine::Application::quitRequested());
    // Lets the cancelled box finish closing, so the next round starts from a settled screen.
    Run(1);

    // Back twice quickly: one question, and the second press is the box's own back, a cancel;
    // the main screen does not ask again.
    engine::LogCapture log;
    // PressBack takes two frames, down and up, so the second press comes 0.1 s after the first,
    // while the box has only just opened.
    PressBack();
    PressBack();
    EXPECT_EQ(log.Count("Showing Message box"), 1u);
    EXPECT_EQ(log.Count("Pressed Back Button from : Box_Message"), 1u);
    EXPECT_FALSE(main->bMessageBoxShowing);
    EXPECT_FALSE(box->canvasGroup->interactable); // closing
    Run(1);
    EXPECT_FALSE(box->gameObject()->child(0)->activeSelf());
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    EXPECT_FALSE(engine::Application::quitRequested());

    PressBack();
    // Gives the box time to open before it is confirmed; the quit request must come from the
    // confirmation, not from the question appearing.
    Run(0.6);
    box->onEnter();
    EXPECT_TRUE(engine::Application::quitRequested());
    // The quit request is application-wide state and would otherwise still be set for whatever
    // runs next in this process.
    engine::Application::Reset();
}

// The fade-covered switch to a screen the scene lacks: the main screen stays and is uncovered.
TEST_F(MainScreenTest, AlphabetSongsWithoutTheirScreenUncoverTheMainScreen) {
    main->btnAlphabetSongs->btnMain->Press();
    // The press only starts the cover. The switch happens behind it, so at this point the fade is
    // active and the main screen has not yet been replaced.
    Run(0.3);
    EXPECT_TRUE(fade->bActive);
    Run(2);
    EXPECT_EQ(manager->activeObject.get(), main);
    EXPECT_TRUE(main->bActive);
    EXPECT_FLOAT_EQ(main->panel->alpha, 1);
    EXPECT_FLOAT_EQ(fade->curAlpha, 0);
    EXPECT_FALSE(fade->gameObject()->child(0)->activeSelf());
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    // The key reaches the main screen only if the failed switch left it active and the popup flag
    // clear, so the quit question is the final proof of recovery.
    PressBack();
    EXPECT_TRUE(main->bMessageBoxShowing);
}

TEST_F(MainScreenTest, CategoriesStoreTheirTitleAndType) {
    main->btnPoems->btnMain->Press();
    EXPECT_EQ(GlobalVariables::strTitleID, "ID_Poems");
    EXPECT_EQ(GlobalVariables::songType, SongType::Poems);
    EXPECT_EQ(manager->activeObject.get(), list);
    // The press has already switched to the list screen, so the test waits for the fade and goes
    // back to the main screen before pressing another tile.
    Run(1);
    manager->DestroyMenu();
    manager->CreateMenu(MenuType::MainMenu);
    Run(1);
    main->btnSongs->btnMain->Press();
    EXPECT_EQ(GlobalVariables::strTitleID, "ID_Songs");
    Run(1);
    manager->DestroyMenu();
    manager->CreateMenu(MenuType::MainMenu);
    Run(1);

    VD_Config::bReleaseVersion = false;
    engine::LogCapture log;
    main->btnAlphabetSongs->btnMain->Press();
    EXPECT_EQ(GlobalVariables::songType, SongType::Alphabets);
    EXPECT_EQ(GlobalVariables::strTitleID, "ID_Songs"); // unchanged
    // The type is stored at the press, but the switch waits for the covering fade, so the log line
    // can only be looked for after some time has passed.
    Run(0.6);
    EXPECT_TRUE(log.Contains("AlphabetSongsMenu menu type doesn't exist"));
    VD_Config::bReleaseVersion = true;
}

} // namespace
