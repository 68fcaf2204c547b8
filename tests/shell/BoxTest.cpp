// Popup boxes: the message box's buttons and answers per type, toast and busy-indicator
// time-outs, the fade screen's announcement, tab boxes and the back key.

#include "client/ClientMessages.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "shell/boxes/BottomTabBox.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/boxes/FadeManager.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Boxes are built from bare game objects, driven through Show, Hide, back presses and messages,
// and read only after Run has stepped enough time for fades and delayed hides to pass. MakeBox
// returns a box on an inactive root, so a test first wires the fields, then activates the root and
// lets the hide at creation settle before showing anything. The message box tests add a caller
// object whose log records which answer came back and with what code. The popup flag in
// GlobalVariables is shared by the boxes, so several tests keep two of them alive to see who may
// clear it.
class Answers : public engine::Behaviour {
    ENGINE_COMPONENT(Answers)
public:
    Answers() {
        Handle<int32_t>(ClientMessages::onMessageBoxOKClicked,
                        [this](int32_t c) { log.push_back("ok " + std::to_string(c)); });
        Handle<int32_t>(ClientMessages::onMessageBoxCancelledClicked,
                        [this](int32_t c) { log.push_back("cancel " + std::to_string(c)); });
    }
    // Answers are kept in order of arrival, so comparing the whole vector also catches a second,
    // unwanted answer.
    std::vector<std::string> log;
};

// A box that counts its back actions.
class CountingBox : public HUDBox {
    ENGINE_COMPONENT(CountingBox)
public:
    // The count goes up before the base action runs, so the box still hides as a plain HUDBox
    // would.
    void onBack() override {
        ++backs;
        HUDBox::onBack();
    }
    int backs = 0;
};

class BoxTest : public ShellFixture {
protected:
    // A box root with a canvas group and one content child, its component added with `setup`.
    template <class T>
    T* MakeBox(const std::string& name) {
        auto* root = GameObject::Create(name);
        // Switched off before the box component goes on, so the caller can set fields such as
        // buttons and labels before SetActive(true) starts the box.
        root->SetActive(false);
        root->AddComponent<engine::ui::RectTransform>();
        root->AddComponent<engine::ui::CanvasGroup>();
        // Content is created first and so is child 0, which later tests read through child(0). The
        // member is overwritten by each call: after making two boxes it points at the second one's
        // content.
        content = GameObject::Create("Content", root);
        T* box = root->AddComponent<T>();
        return box;
    }
    UI_Button* MakeButton(GameObject* parent, const char* name) {
        auto* o = GameObject::Create(name, parent);
        o->AddComponent<engine::ui::Button>();
        return o->AddComponent<UI_Button>();
    }
    GameObject* content = nullptr;
};

// confirm and cancel are the expected active states of the two buttons; cancel also decides how
// the test answers the box.
struct TypeCase {
    const char* name;
    MessageBoxType type;
    bool confirm, cancel;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.name;
}

class MessageBoxTypes : public BoxTest, public ::testing::WithParamInterface<TypeCase> {
protected:
    // The base set-up and the texts come first, and both buttons and both labels are wired before
    // the root is activated. The caller is an object of its own, so an answer in its log must have
    // been sent to the object handed to Show.
    void SetUp() override {
        BoxTest::SetUp();
        Texts();
        box = MakeBox<Box_Message>("Box_Message");
        box->btnEnter = MakeButton(content, "OK");
        box->btnBack = MakeButton(content, "Cancel");
        GameObject* title = GameObject::Create("Title", content);
        title->AddComponent<engine::ui::Text>();
        box->txtTitle = title->AddComponent<FontSelector>();
        GameObject* desc = GameObject::Create("Description", content);
        desc->AddComponent<engine::ui::Text>();
        box->txtDescription = desc->AddComponent<FontSelector>();
        box->gameObject()->SetActive(true);
        answers = GameObject::Create("Caller")->AddComponent<Answers>();
        Run(0.8); // hidden at creation, settled
    }
    Box_Message* box = nullptr;
    Answers* answers = nullptr;
};

TEST_P(MessageBoxTypes, ShowsItsButtonsAndAnswersWithTheCode) {
    // The last argument asks for the texts to be looked up: ID_Warning comes out as "Warning". The
    // tests that pass false see their strings unchanged.
    box->Show(answers->gameObject(), "ID_Warning", "ID_QuitMessage", GetParam().type, 5, true);
    EXPECT_TRUE(content->activeSelf());
    EXPECT_TRUE(GlobalVariables::bShowingPopupBox);
    EXPECT_EQ(box->btnEnter->gameObject()->activeSelf(), GetParam().confirm);
    EXPECT_EQ(box->btnBack->gameObject()->activeSelf(), GetParam().cancel);
    EXPECT_EQ(box->txtTitle->Text(), "Warning");
    EXPECT_EQ(box->txtDescription->Text(), "Quit?");
    Run(0.6);
    EXPECT_TRUE(box->bActive);
    // With a cancel button the confirm button is pressed and the log reads "ok 5". OK and
    // NO_BUTTONS have none, so the back key is used and must give "cancel 5", even where no button
    // is visible at all.
    if (GetParam().cancel) {
        box->btnEnter->btnMain->Press();
        EXPECT_EQ(answers->log, (std::vector<std::string>{"ok 5"}));
    } else {
        PressBack(); // no cancel button: the back key still answers
        EXPECT_EQ(answers->log, (std::vector<std::string>{"cancel 5"}));
    }
    // Long enough for the fade and for the deactivation that follows it; the content stays active
    // until the latter.
    Run(1);
    EXPECT_FALSE(content->activeSelf());
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MessageBoxTypes,
    ::testing::Values(TypeCase{"OK", MessageBoxType::OK, true, false},
                      TypeCase{"ACCEPT", MessageBoxType::ACCEPT, true, true},
                      TypeCase{"OK_CANCEL", MessageBoxType::OK_CANCEL, true, true},
                      TypeCase{"ACCEPT_CANCEL", MessageBoxType::ACCEPT_CANCEL, true, true},
                      TypeCase{"NO_BUTTONS", MessageBoxType::NO_BUTTONS, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Reuses the wired message box for tests without a parameter. That works because SetUp never calls
// GetParam, which GoogleTest allows only in parameterized tests.
class MessageBoxTest : public MessageBoxTypes {};

TEST_F(MessageBoxTest, ASecondMessageWhileUpIsDropped) {
    box->Show(answers->gameObject(), "First", "one", MessageBoxType::OK, 1, false);
    Run(1);
    // The box is fully up by now, so this call must change neither the text nor the code. Checking
    // both shows that the answer still belongs to the first caller's request.
    box->Show(answers->gameObject(), "Second", "two", MessageBoxType::OK, 2, false);
    EXPECT_EQ(box->txtTitle->Text(), "First");
    EXPECT_EQ(box->returnedCode, 1);
}

TEST_F(MessageBoxTest, AServerBodyShowsItsMessageOnly) {
    box->Show(nullptr, "Error", R"({"code": 401, "message": "Bad token"})", MessageBoxType::OK, 0,
              false);
    EXPECT_EQ(box->txtDescription->Text(), "Bad token");
    box->Hide(true);
    // No frames run between the three shows. Clearing the flag by hand keeps the next Show from
    // being dropped as a second message.
    box->bActive = false;
    // Valid JSON without a message field gives an empty description rather than the raw body. The
    // last case contains a brace but is not JSON, so it is shown as it stands.
    box->Show(nullptr, "Error", R"({"code": 500})", MessageBoxType::OK, 0, false);
    EXPECT_EQ(box->txtDescription->Text(), "");
    box->bActive = false;
    box->Show(nullptr, "Error", "plain {text", MessageBoxType::OK, 0, false);
    EXPECT_EQ(box->txtDescription->Text(), "plain {text");
}

TEST_F(BoxTest, ToastHidesFourSecondsAfterTheLastShow) {
    Texts();
    Box_Toast* toast = MakeBox<Box_Toast>("Box_Toast");
    GameObject* label = GameObject::Create("Text", content);
    label->AddComponent<engine::ui::Text>();
    toast->txtToast = label->AddComponent<FontSelector>();
    toast->gameObject()->SetActive(true);
    Run(1);
    toast->Show("ID_Warning", false);
    EXPECT_EQ(toast->txtToast->Text(), "Warning"); // looked up whatever the flag says
    Run(3);
    toast->Show("Saved", true);
    // This is 3.5 s after the second show but 6.5 s after the first. A timer left over from the
    // first would have hidden the toast at 4 s, so full alpha proves that the second show
    // restarted it.
    Run(3.5);
    EXPECT_FLOAT_EQ(toast->curAlpha, 1);
    EXPECT_EQ(toast->txtToast->Text(), "Saved");
    // Now 5 s after the last show: the hide at 4 s has had a second to fade out.
    Run(1.5);
    EXPECT_FLOAT_EQ(toast->curAlpha, 0);
    EXPECT_FALSE(toast->bActive); // a toast never marks itself up
}

// withStatus picks the Show overload, and selfHide is the time in seconds after which that kind
// hides without being told.
struct BusyCase {
    const char* name;
    bool withStatus;
    double selfHide;
};
void PrintTo(const BusyCase& c, std::ostream* os) {
    *os << c.name;
}

class BusyTimeOut : public BoxTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyTimeOut, HidesItselfWhenNobodyDoes) {
    Box_BusyIndicator* busy = MakeBox<Box_BusyIndicator>("Busy");
    busy->gameObject()->SetActive(true);
    Run(1);
    if (GetParam().withStatus)
        busy->Show("Loading", false);
    else
        busy->Show();
    // The alpha is read on both sides of the limit. For the plain kind that is at 4.8 s, still
    // opaque, and at 5.6 s, which leaves 0.6 s for the fade.
    Run(GetParam().selfHide - 0.2);
    EXPECT_FLOAT_EQ(busy->curAlpha, 1);
    Run(0.8);
    EXPECT_FLOAT_EQ(busy->curAlpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BusyTimeOut,
                         ::testing::Values(BusyCase{"plain", false, 5},
                                           BusyCase{"status", true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxTest, BusyDelayedHideSurvivesALaterShow) {
    Box_BusyIndicator* busy = MakeBox<Box_BusyIndicator>("Busy");
    GameObject* background = GameObject::Create("Background", busy->gameObject());
    busy->objBackground = background;
    busy->gameObject()->SetActive(true);
    Run(1);
    busy->ShowWithoutBackground();
    EXPECT_FALSE(background->activeSelf());
    // Due 2 s from here. Show is called at 1 s and does not cancel it, unlike the toast, whose
    // later show restarts the timer. At 1.9 s the box is still opaque; at 2.6 s it is gone.
    busy->Hide(2.0f);
    Run(1);
    busy->Show();
    // The plain Show brings back the background that ShowWithoutBackground had switched off.
    EXPECT_TRUE(background->activeSelf());
    Run(0.9);
    EXPECT_FLOAT_EQ(busy->curAlpha, 1);
    Run(0.7); // hidden 1 s after that show (0.1 s wait, 0.4 s fade)
    EXPECT_FLOAT_EQ(busy->curAlpha, 0);
}

TEST_F(BoxTest, BusyBackKeyHidesAndAnnounces) {
    Box_BusyIndicator* busy = MakeBox<Box_BusyIndicator>("Busy");
    busy->gameObject()->SetActive(true);
    Run(1);
    int heard = 0;
    engine::Messenger::AddListener<bool>(AppEvents::BusyindicatorHide, [&](bool) { ++heard; });
    busy->Show();
    Run(0.6);
    // Capturing starts after the box is up, so the line looked for below can only come from the
    // back press.
    engine::LogCapture log;
    PressBack();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(log.Contains("Pressed Back Button from : Busy"));
    // The timed hide that Show set up must not stay scheduled after the back key has done its
    // work, or it could cut short a later showing.
    EXPECT_FALSE(busy->IsInvoking(AppMessages::Hide));
}

TEST_F(BoxTest, FadeUncoverAnnouncesOncePerHideIncludingTheFirst) {
    int loaded = 0;
    // Registered before the box exists, because the hide at creation announces too and is the
    // first of the two counted.
    engine::Messenger::AddListener<bool>(AppEvents::LevelLoadedCompletely, [&](bool) { ++loaded; });
    FadeManager* fade = MakeBox<FadeManager>("Fade");
    fade->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(fade->transitionTime, 0.25f);
    Run(1);
    EXPECT_EQ(loaded, 1);
    fade->Show();
    Run(0.3);
    EXPECT_TRUE(fade->bActive);
    EXPECT_FLOAT_EQ(fade->curAlpha, 1);
    fade->Hide();
    // The 0.25 s fade is over by now but nothing has been announced. The second announcement falls
    // between 0.45 and 0.55 s after Hide.
    Run(0.45);
    EXPECT_EQ(loaded, 1);
    Run(0.1);
    EXPECT_EQ(loaded, 2);
}

TEST_F(BoxTest, BackWithTwoBoxesUpRunsEveryEnabledBox) {
    HUDBox* a = MakeBox<HUDBox>("A");
    HUDBox* b = MakeBox<HUDBox>("B");
    HUDBox* quiet = MakeBox<HUDBox>("Quiet");
    quiet->bDisableBackButton = true;
    for (HUDBox* box : {a, b, quiet}) box->gameObject()->SetActive(true);
    Run(1);
    for (HUDBox* box : {a, b, quiet}) box->Show();
    Run(0.6);
    // One press reaches both a and b, not just the box shown last; quiet stays up because its back
    // action is disabled.
    PressBack();
    Run(0.6);
    EXPECT_FLOAT_EQ(a->curAlpha, 0);
    EXPECT_FLOAT_EQ(b->curAlpha, 0);
    EXPECT_FLOAT_EQ(quiet->curAlpha, 1);
}

// The back press that opens one box must not reach the hidden ones: a hidden box's hide would
// end with clearing the popup flag under the box that is up.
TEST_F(BoxTest, OnlyShownBoxesAnswerBack) {
    CountingBox* up = MakeBox<CountingBox>("Up");
    CountingBox* hidden = MakeBox<CountingBox>("Hidden");
    for (HUDBox* box : {static_cast<HUDBox*>(up), static_cast<HUDBox*>(hidden)})
        box->gameObject()->SetActive(true);
    Run(1);
    up->Show();
    Run(0.6);
    // Both boxes are active objects, but Hidden was never shown, so its count must stay at 0 while
    // Up counts one.
    PressBack();
    EXPECT_EQ(up->backs, 1);
    EXPECT_EQ(hidden->backs, 0);
}

TEST_F(BoxTest, ThePopupFlagStaysWhileAnyBoxIsShown) {
    HUDBox* a = MakeBox<HUDBox>("A");
    HUDBox* b = MakeBox<HUDBox>("B");
    for (HUDBox* box : {a, b}) box->gameObject()->SetActive(true);
    Run(1);
    a->Show();
    b->Show();
    Run(0.6);
    b->Hide();
    // Waits past b's deactivation, the moment at which the flag could be cleared by mistake;
    // checking sooner would prove nothing.
    Run(1);
    EXPECT_FALSE(b->gameObject()->child(0)->activeSelf());
    EXPECT_TRUE(GlobalVariables::bShowingPopupBox) << "A is still up";
    PressBack();
    EXPECT_FLOAT_EQ(b->curAlpha, 0);
    Run(1);
    EXPECT_FLOAT_EQ(a->curAlpha, 0);
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox) << "the last box to go clears it";
}

// A box shown again while its last hide's deactivation is still due stays up: the late
// deactivation of the old hide must not switch the new showing off.
TEST_F(BoxTest, AShowCancelsTheDeactivationOfAnEarlierHide) {
    HUDBox* box = MakeBox<HUDBox>("Box");
    box->gameObject()->SetActive(true);
    Run(1);
    box->Show();
    Run(1);
    box->Hide();
    Run(0.55); // faded out; its deactivation is due 0.2 s after the fade ends
    box->Show();
    // The old deactivation would fall due within the first 0.2 s of this run, so the state read
    // afterwards shows that it was cancelled.
    Run(1);
    EXPECT_TRUE(box->gameObject()->child(0)->activeSelf());
    EXPECT_TRUE(box->IsShown());
    EXPECT_FLOAT_EQ(box->curAlpha, 1);
    EXPECT_TRUE(GlobalVariables::bShowingPopupBox);
}

// A box shown while another is still hiding at creation keeps the flag.
TEST_F(BoxTest, TheHideAtCreationLeavesAnotherBoxsFlag) {
    HUDBox* a = MakeBox<HUDBox>("A");
    a->gameObject()->SetActive(true);
    Run(1);
    a->Show();
    HUDBox* late = MakeBox<HUDBox>("Late");
    late->gameObject()->SetActive(true);
    // The late box's hide at creation plays out during this second, while a is already up.
    Run(1);
    EXPECT_TRUE(GlobalVariables::bShowingPopupBox);
    EXPECT_TRUE(a->gameObject()->child(0)->activeSelf());
}

TEST_F(BoxTest, TabBoxClosesOnATabChangeWhenUp) {
    BottomTabBox* tab = MakeBox<BottomTabBox>("Tabs");
    tab->gameObject()->SetActive(true);
    Run(1);
    tab->Show();
    Run(0.6);
    engine::Messenger::Invoke<bool>(AppEvents::TabButtonChanged, true);
    Run(0.1);
    // Input is cut off at once, well before the fade has finished, so a closing tab box takes no
    // more presses.
    EXPECT_FALSE(tab->canvasGroup->interactable);
    Run(0.6);
    EXPECT_FLOAT_EQ(tab->curAlpha, 0);
}

} // namespace
