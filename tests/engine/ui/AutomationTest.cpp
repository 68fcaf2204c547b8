// Scripts against a small scene in the headless runner: taps by path, dumps, screenshots,
// a failing step, and lines that are no step.
#include "engine/ui/Automation.h"

#include "UiFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <cstdlib>
#include <filesystem>

using namespace uitest;

namespace {

// Runs text scripts against a scene with a button that opens a hidden panel, and checks what the
// steps do to the scene and what they report. SetUp builds the scene and routes the script's
// output and errors into vectors. Run then parses the text, gives the UI a render target, attaches
// the script and steps the runner until it quits. Tests that need more objects or hooks add them
// before calling Run. The parse cases at the end use no scene, because bad lines are rejected
// before anything runs.
class AutomationTest : public UiTest {
protected:
    void SetUp() override {
        Image* img = MakeImage(root(), "Button", {0, 200}, {200, 100}, {0, 1, 0, 1});
        auto* b = img->gameObject()->AddComponent<Button>();
        // The listener reads `panel` through `this` at click time, so it is fine that the panel is
        // only created further down.
        b->onClick.AddListener([this] {
            ++clicks;
            panel->SetActive(true);
        });
        panel = MakeImage(root(), "Panel", {0, -200}, {300, 100})->gameObject();
        auto* label = MakeRect(panel, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100})
                          ->gameObject()
                          ->AddComponent<Text>();
        label->SetText("Hello");
        label->font = LatinFont();
        // The panel starts hidden, so waiting for it proves that the click went through, and
        // tapping it directly has to fail.
        panel->SetActive(false);
        // The process id in the name keeps test processes running at the same time from deleting
        // each other's files in TearDown.
        dir = std::filesystem::temp_directory_path() /
              ("lorra_automation_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        script.output = [this](const std::string& s) { out.push_back(s); };
        script.errorOutput = [this](const std::string& s) { err.push_back(s); };
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    bool Run(const std::string& text) {
        std::string error;
        if (!script.Parse(text, "test.script", error)) {
            // Parse errors are recorded here with their text, since the caller only sees false.
            ADD_FAILURE() << error;
            return false;
        }
        ui_.SetTarget(&target.renderer());
        script.Attach(ui_);
        return runner_.RunUntilQuit(30);
    }
    render::OffscreenTarget target{720, 1280};
    Automation script;
    GameObject* panel = nullptr;
    int clicks = 0;
    std::filesystem::path dir;
    std::vector<std::string> out, err;
};

TEST_F(AutomationTest, TapByPathWaitForDumpAndScreenshot) {
    const auto shot = (dir / "shot.png").string();
    ASSERT_TRUE(Run("# a comment\n"
                    "tap Canvas/Button\n"
                    "wait-for Canvas/Panel 1\n"
                    "dump\n"
                    "screenshot " +
                    shot +
                    "\n"
                    "quit\n"));
    EXPECT_FALSE(script.failed());
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_EQ(clicks, 1);
    // The panel's centre lies 200 below the middle of the 720 x 1280 screen, at 360, 840. Half of
    // 300 x 100 taken off gives the left top corner 210, 790, which the dump prints before the
    // size.
    EXPECT_NE(std::find(out.begin(), out.end(), "Canvas/Panel/Label [210 790 300 100] \"Hello\""),
              out.end())
        << ::testing::PrintToString(out);
    std::string error;
    auto png = render::ImageCodec::Load(shot, error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, 720);
    // The green button is in the picture (highlighted: the pointer is still over it).
    EXPECT_EQ(png->at(360, 440)[0], 0);
    EXPECT_GT(png->at(360, 440)[1], 200);
}

// At rest between steps: a wait asks for its end, a wait-for for its time-out, a tap for the
// next frame, a pointer held down for every frame.
TEST_F(AutomationTest, ARestingLoopWakesForEachStepOfAScript) {
    std::string error;
    ASSERT_TRUE(script.Parse("wait 2\ntap Canvas/Button\nwait-for Canvas/Nowhere 3\nquit\n",
                             "test.script", error))
        << error;
    script.Attach(ui_);
    std::vector<double> rests;
    for (int turn = 0; turn < 40 && !Application::quitRequested() && !script.failed(); ++turn)
        if (const double r = runner_.StepResting(60, 0).rested; r > 1e-3) rests.push_back(r);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(script.failed()); // the wait-for timed out, after its 3 s
    // The wait's 2 s and the wait-for's 3 s, each rested through at once (less the frames that
    // ran before the rest began).
    ASSERT_EQ(rests.size(), 2u) << ::testing::PrintToString(rests);
    EXPECT_NEAR(rests[0], 2.0, 0.05);
    EXPECT_NEAR(rests[1], 3.0, 0.05);
}

TEST_F(AutomationTest, FailingStepReportsItsLineAndQuitsWithAnError) {
    // The wait-for line gives up after 0.5 s, so the quit line is not what ends this run, and the
    // exit code is 1 instead of 0.
    ASSERT_TRUE(Run("wait 0.1\nwait-for Canvas/Nowhere 0.5\nquit\n"));
    EXPECT_TRUE(script.failed());
    EXPECT_EQ(script.exitCode(), 1);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0],
              "test.script:2: wait-for Canvas/Nowhere 0.5: timed out waiting for Canvas/Nowhere");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(AutomationTest, TapOnAnInactiveObjectFails) {
    // The script has no quit line: the failing tap has to end the run by itself.
    ASSERT_TRUE(Run("tap Canvas/Panel\n"));
    EXPECT_TRUE(script.failed());
    EXPECT_NE(script.failure().find("test.script:1: tap Canvas/Panel: Canvas/Panel is not active"),
              std::string::npos);
}

// A path only the program knows when the step runs (the key a question asks for): "@name".
TEST_F(AutomationTest, AProgramNamedPathIsLookedUpWhenItsStepRuns) {
    std::string named = "Canvas/Button";
    Automation::AddPath("answer", [&] { return named; });
    ASSERT_TRUE(Run("wait-for-shown @answer 1\ntap @answer\nquit\n"));
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_EQ(clicks, 1);
    Automation::AddPath("answer", nullptr);
}

TEST_F(AutomationTest, AProgramNamedPathThatNamesNothingNowFails) {
    Automation::AddPath("answer", [] { return std::string(); });
    ASSERT_TRUE(Run("tap @answer\n"));
    EXPECT_TRUE(script.failed());
    EXPECT_NE(script.failure().find("no object at @answer"), std::string::npos) << script.failure();
    Automation::AddPath("answer", nullptr);
}

TEST_F(AutomationTest, DragBackAndTypeReachTheScene) {
    Image* fieldBox = MakeImage(root(), "Field", {0, 400}, {400, 60});
    auto* label =
        MakeRect(fieldBox->gameObject(), "Text", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 60})
            ->gameObject()
            ->AddComponent<Text>();
    auto* field = fieldBox->gameObject()->AddComponent<InputField>();
    field->textComponent = label;
    int backs = 0;
    ui_.events().AddBackListener([&] { ++backs; });
    // The typed text runs to the end of the line, space included, and Backspace then takes the
    // last letter, leaving "hi ther". The drag runs at x = 100, left of the field's edge at 160,
    // so it does not touch the field.
    ASSERT_TRUE(Run("tap Canvas/Field\ntype hi there\nkey Backspace\nback\n"
                    "drag 100 100 100 300 0.2\nquit\n"));
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_EQ(field->text(), "hi ther");
    EXPECT_EQ(backs, 1);
}

// A path presses at its first point, passes through every point in turn and lets go at the last.
TEST_F(AutomationTest, APathPassesThroughItsPointsInOrder) {
    std::vector<Vector2> seen;
    bool down = false, released = false;
    runner_.loop().AddHook(FrameLoop::Hook::EndOfFrame, [&] {
        if (Input::GetMouseButton(0)) {
            down = true;
            seen.push_back(Input::mousePosition());
        } else if (down) {
            released = true;
        }
    });
    ASSERT_TRUE(Run("path 1 100 100 300 100 300 300\nwait 0.1\nquit\n"));
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_TRUE(released);
    ASSERT_GE(seen.size(), 20u);
    EXPECT_EQ(seen.front(), Vector2(100, 100));
    EXPECT_EQ(seen.back(), Vector2(300, 300));
    // Along the first leg, then the second: x reaches 300 before y leaves 100.
    bool turned = false;
    for (Vector2 p : seen) {
        if (p.y > 100.5f) turned = true;
        if (turned)
            EXPECT_NEAR(p.x, 300, 0.5f);
        else
            EXPECT_NEAR(p.y, 100, 0.5f);
    }
    EXPECT_TRUE(turned);
}

// A hold keeps the press down for its time at the object's centre, then lets go.
TEST_F(AutomationTest, HoldKeepsThePressDownForItsSeconds) {
    auto* button = root()->Find("Button")->GetComponent<Button>();
    double pressedFor = 0;
    bool released = false;
    // The hook adds up the length of each frame that ends with the button pressed. The first
    // unpressed frame after that marks the release; frames before the press are ignored because
    // the sum is still 0.
    runner_.loop().AddHook(FrameLoop::Hook::EndOfFrame, [&] {
        if (button->isPressed())
            pressedFor += Time::unscaledDeltaTime();
        else if (pressedFor > 0)
            released = true;
    });
    // The short wait after the hold leaves frames in which the hook can see the button released
    // before the script quits.
    ASSERT_TRUE(Run("hold Canvas/Button 1.5\nwait 0.1\nquit\n"));
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_TRUE(released);
    EXPECT_GE(pressedFor, 1.5);
    // The press is counted in whole frames, so it may run a little over 1.5 s; the upper bound
    // still catches a release that comes late.
    EXPECT_LT(pressedFor, 1.6);
    EXPECT_EQ(clicks, 1);
}

// A screen that is there but still fading in, or not yet taking input, is not "shown".
TEST_F(AutomationTest, WaitForShownWaitsForFullAlphaAndInput) {
    panel->SetActive(true);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    // Alpha is full at 0.3 s but input is accepted only at 0.5 s, so the step must wait for the
    // later of the two. Waiting on alpha alone would let the dump through too early and fail the
    // lower bound.
    Tween::Value(panel, 0, 1, 0.3f).OnUpdate([group](float a) { group->alpha = a; });
    Tween::Value(panel, 0, 1, 0.5f).OnComplete([group] { group->interactable = true; });
    double shownAt = -1;
    // This replaces the collector from SetUp. The dump may write several lines, and the negative
    // start value makes only the first one set the time.
    script.output = [&](const std::string&) {
        if (shownAt < 0) shownAt = Time::unscaledTime();
    };
    ASSERT_TRUE(Run("wait-for Canvas/Panel 1\nwait-for-shown Canvas/Panel 2\ndump\nquit\n"));
    EXPECT_FALSE(script.failed()) << script.failure();
    EXPECT_GE(shownAt, 0.5);
    EXPECT_LT(shownAt, 0.55);
}

// A condition of the program's: the script goes on in the first frame in which it holds, and
// fails with its line once it has waited its seconds.
TEST_F(AutomationTest, WaitUntilWaitsForTheProgramsCondition) {
    // Conditions outlive the test: they own what they read.
    auto ready = std::make_shared<bool>(false);
    Automation::AddCondition("test-ready", [ready] { return *ready; });
    Automation::AddCondition("test-never", [] { return false; });
    Tween::Value(panel, 0, 1, 0.4f).OnComplete([ready] { *ready = true; });
    double goneOnAt = -1;
    script.output = [&](const std::string&) {
        if (goneOnAt < 0) goneOnAt = Time::unscaledTime();
    };
    ASSERT_TRUE(Run("wait-until test-ready 2\ndump\nwait 0.1\nwait-until test-never 0.3\nquit\n"));
    EXPECT_GE(goneOnAt, 0.4);
    EXPECT_LT(goneOnAt, 0.45);
    EXPECT_TRUE(script.failed());
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0],
              "test.script:4: wait-until test-never 0.3: timed out waiting until test-never");
}

TEST(AutomationParse, LinesThatAreNoStepNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nfly away\n", "s:2: fly away: unknown step"},
        {"tap 1 2 3\n", "s:1: tap 1 2 3: tap takes a path or two numbers"},
        {"drag 1 2 3 x 1\n", "s:1: drag 1 2 3 x 1: not a number: x"},
        {"\n\nwait soon\n", "s:3: wait soon: wait takes seconds"},
        {"key Hyper\n", "s:1: key Hyper: unknown key"},
        {"hold Canvas/Button\n", "s:1: hold Canvas/Button: hold takes a path and seconds"},
        {"path 1 10 10\n", "s:1: path 1 10 10: path takes SECONDS and two or more points X Y"},
        {"path 1 10 10 20\n",
         "s:1: path 1 10 10 20: path takes SECONDS and two or more points X Y"},
        {"path 1 10 10 x 20\n", "s:1: path 1 10 10 x 20: not a number: x"},
        {"wait-until no-such-condition\n", "s:1: wait-until no-such-condition: unknown condition"},
    };
    for (const Case& c : cases) {
        Automation a;
        std::string error;
        EXPECT_FALSE(a.Parse(c.script, "s", error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
