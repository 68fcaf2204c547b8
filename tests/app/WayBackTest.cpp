// The device back key and the notices, in the main scene against the local platform server: the
// key leaves every screen that has a back arrow, the way the arrow does; a toast or the greeting
// never holds the key back, never takes a tap and covers no button of the main screen; the
// download box is opaque while it comes in.

#include "accounts/VD_User.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Selectable.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/menus/MainMenuManager.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "tests/app/SignOnFixture.h"

#include <cstdlib>
#include <functional>

namespace {

using signon_test::SignOnFixture;

const std::string kMain = "Menu/Screens/MainMenu/";

class WayBackTest : public SignOnFixture {
protected:
    void SetUp() override {
        SignOnFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(Launch());
    }
    void SignInDemo() {
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo-password"));
        ASSERT_EQ(Current(), scene.mainMenu.get());
        Advance(1);
    }
    engine::Rect OnScreen(engine::GameObject* o) {
        return o->GetComponentInParent<engine::ui::Canvas>()->ToScreen(
            o->GetComponent<engine::ui::RectTransform>()->worldRect());
    }
    // The buttons of the main screen whose rectangle meets `o`'s.
    std::vector<std::string> ButtonsUnder(engine::GameObject* o) {
        const engine::Rect r = OnScreen(o);
        std::vector<std::string> met;
        for (auto* s :
             scene.mainMenu->gameObject()->GetComponentsInChildren<engine::ui::Selectable>()) {
            if (!s->gameObject()->activeInHierarchy()) continue;
            const engine::Rect b = OnScreen(s->gameObject());
            if (b.x < r.x + r.width && r.x < b.x + b.width && b.y < r.y + r.height &&
                r.y < b.y + b.height)
                met.push_back(s->gameObject()->Path());
        }
        return met;
    }
};

struct BackCase {
    const char* name;
    bool signedIn;
    std::function<void(WayBackTest&)> open;
    std::function<Menu*(app::MenuScene&)> screen, back;
    friend void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }
};

class BackKey : public WayBackTest, public ::testing::WithParamInterface<BackCase> {
public:
    void Press(const std::string& path) { SignOnFixture::Press(path); }
};

TEST_P(BackKey, LeavesAScreenWithABackArrowAsTheArrowDoes) {
    const BackCase& c = GetParam();
    if (c.signedIn) {
        ASSERT_NO_FATAL_FAILURE(SignInDemo());
    }
    c.open(*this);
    Advance(1.5);
    Menu* screen = c.screen(scene);
    ASSERT_EQ(Current(), screen);
    ASSERT_TRUE(screen->btnBack && screen->btnBack->gameObject()->activeInHierarchy());
    Back();
    Advance(1.5);
    EXPECT_EQ(Current(), c.back(scene));
    EXPECT_FALSE(screen->bActive);
}

std::string ShortClip() {
    const char* root = std::getenv("LORRA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/engine/video/fixtures/clip2s.mp4";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackKey,
    ::testing::Values(
        BackCase{"SignInWithAName", false,
                 [](WayBackTest& t) {
                     static_cast<BackKey&>(t).Press("Menu/Screens/LoginMenu/LoginWithOthers");
                 },
                 [](app::MenuScene& s) -> Menu* { return s.loginWithOthersMenu.get(); },
                 [](app::MenuScene& s) -> Menu* { return s.loginMenu.get(); }},
        BackCase{"Registration", false,
                 [](WayBackTest& t) {
                     static_cast<BackKey&>(t).Press("Menu/Screens/LoginMenu/LoginWithOthers");
                     static_cast<BackKey&>(t).Press(
                         "Menu/Screens/LoginWithOthersMenu/CreateAccount");
                 },
                 [](app::MenuScene& s) -> Menu* { return s.registerMenu.get(); },
                 [](app::MenuScene& s) -> Menu* { return s.loginWithOthersMenu.get(); }},
        BackCase{"Songs", true,
                 [](WayBackTest& t) { static_cast<BackKey&>(t).Press(kMain + "Songs"); },
                 [](app::MenuScene& s) -> Menu* { return s.songsListMenu.get(); },
                 [](app::MenuScene& s) -> Menu* { return s.mainMenu.get(); }},
        BackCase{"Alphabets", true,
                 [](WayBackTest& t) { static_cast<BackKey&>(t).Press(kMain + "Alphabets"); },
                 [](app::MenuScene& s) -> Menu* { return s.alphabetsMenu.get(); },
                 [](app::MenuScene& s) -> Menu* { return s.mainMenu.get(); }},
        BackCase{"AlphabetSongs", true,
                 [](WayBackTest& t) { static_cast<BackKey&>(t).Press(kMain + "AlphabetSongs"); },
                 [](app::MenuScene& s) -> Menu* { return s.alphabetSongsMenu.get(); },
                 [](app::MenuScene& s) -> Menu* { return s.mainMenu.get(); }},
        BackCase{"Video", true,
                 [](WayBackTest& t) {
                     auto* manager = MainMenuManager::instance();
                     manager->StartSequence(manager->GoToVideoMenu(ShortClip()));
                     (void)t;
                 },
                 [](app::MenuScene& s) -> Menu* { return s.videoMenu.get(); },
                 [](app::MenuScene& s) -> Menu* { return s.mainMenu.get(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A box over a screen takes the key: one press closes the box, and the screen stays.
TEST_F(WayBackTest, TheKeyClosesABoxOverTheScreenAndNotTheScreenToo) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "AlphabetSongs"));
    Advance(0.5);
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Screens/AlphabetSongsMenu/Menu"));
    ASSERT_TRUE(scene.chooseAlphabets->IsShown());
    Back();
    Advance(1);
    EXPECT_FALSE(scene.chooseAlphabets->IsShown());
    EXPECT_EQ(Current(), scene.alphabetSongsMenu.get());
}

// The greeting of a confirmed sign-in: the back key asks at once whether to close the app, and
// the greeting sits on the toasts' line, over no button.
TEST_F(WayBackTest, TheGreetingLeavesTheBackKeyAndTheButtonsToTheScreen) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    ASSERT_NO_FATAL_FAILURE(Relaunch());
    ASSERT_EQ(Current(), scene.mainMenu.get());
    ASSERT_TRUE(GreetingUp());
    EXPECT_EQ(ButtonsUnder(Find("Menu/Boxes/Box_SSOLogin/Panel")), std::vector<std::string>{});
    Back();
    Advance(0.6);
    EXPECT_TRUE(GreetingUp());
    ASSERT_TRUE(BoxUp());
    EXPECT_EQ(BoxText(), Text("ID_QuitMessage"));
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Boxes/Box_Message/Panel/Cancel"));
    // A tap on a button right beside it reaches the button.
    ASSERT_TRUE(GreetingUp());
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Settings"));
    EXPECT_TRUE(scene.settingsBox->IsShown());
}

TEST_F(WayBackTest, AToastNeverHoldsTheKeyOrATapAndCoversNoButton) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    Advance(4.5); // the sign-in's own notices go
    Box_Toast::ShowInScene("A notice");
    Advance(0.5);
    ASSERT_TRUE(ToastUp());
    EXPECT_EQ(ButtonsUnder(Find("Menu/Boxes/Box_Toast/Panel")), std::vector<std::string>{});
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);

    // The key leaves a lesson screen and asks on the main screen, the toast up all along.
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Alphabets"));
    Box_Toast::ShowInScene("A notice");
    Advance(0.5);
    Back();
    Advance(1.5);
    EXPECT_EQ(Current(), scene.mainMenu.get());
    Box_Toast::ShowInScene("A notice");
    Advance(0.5);
    Back();
    Advance(0.6);
    ASSERT_TRUE(BoxUp());
    ASSERT_NO_FATAL_FAILURE(Press("Menu/Boxes/Box_Message/Panel/Cancel"));

    // The song list's key too, as its arrow does.
    Advance(0.6);
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Songs"));
    Advance(1.5);
    ASSERT_EQ(Current(), scene.songsListMenu.get());
    Box_Toast::ShowInScene("A notice");
    Advance(0.5);
    Back();
    Advance(1.5);
    EXPECT_EQ(Current(), scene.mainMenu.get());

    // Put over a button, the toast lets the tap through to it.
    Box_Toast::ShowInScene("A notice");
    Advance(0.5);
    auto* panel = Find("Menu/Boxes/Box_Toast/Panel")->GetComponent<engine::ui::RectTransform>();
    panel->SetAnchoredPosition({-255, 95});
    ASSERT_TRUE(ToastUp());
    ASSERT_NO_FATAL_FAILURE(Press(kMain + "Settings"));
    EXPECT_TRUE(scene.settingsBox->IsShown());
}

// Coming in, the download box's panel is drawn whole: the screen below does not show through it,
// only the dim around it fades.
TEST_F(WayBackTest, TheDownloadBoxIsOpaqueWhileItComesIn) {
    ASSERT_NO_FATAL_FAILURE(SignInDemo());
    AssetBundlesManager* box = AssetBundlesManager::instance();
    ASSERT_TRUE(box);
    box->Show();
    Advance(0.1);
    ASSERT_GT(box->curAlpha, 0.0f);
    ASSERT_LT(box->curAlpha, 1.0f);
    EXPECT_FLOAT_EQ(box->canvasGroup->alpha, 1.0f);
    ASSERT_TRUE(box->fadeGroup) << "the dim fades alone";
    EXPECT_FLOAT_EQ(box->fadeGroup->alpha, box->curAlpha);
    engine::render::OffscreenTarget target{720, 1280};
    ui->Draw(target.renderer());
    const engine::render::Bitmap pixels = target.Pixels();
    // The panel's paper where a blue tile lies below it.
    const std::uint8_t* paper = pixels.at(300, 640);
    EXPECT_GT(paper[0], 240);
    EXPECT_GT(paper[1], 240);
    EXPECT_GT(paper[2], 225);
}

} // namespace
