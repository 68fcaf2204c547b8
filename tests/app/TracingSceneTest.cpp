// Tracing a letter in the main scene as the program builds it: from the grid's pencil mark to
// the tracing screen, a trace that follows the letter (stars, the letter kept as traced, its
// star on the grid, also after a restart), a scribble that fails gently, next and previous, and
// the way back by button and back key.

#include "accounts/VD_User.h"
#include "app/shell/MenuScene.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_OfflineCacheManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Automation.h"
#include "engine/ui/UiSystem.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "shell/state/GlobalVariables.h"
#include "songs/lessons/Alphabets.h"
#include "songs/lessons/TracedLetters.h"
#include "songs/lessons/btnChooseAlphabet.h"
#include "tests/app/MainSceneFixture.h"
#include "tests/support/OfflineClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using engine::GameObject;
using engine::Vector2;

// Drives the tracing screen through simulated mouse and key input, a frame at a time, and reads
// the results straight from the scene's objects. The helpers build on each other: OpenTracing goes
// from the main menu through the grid to a letter, TraceTheLetter turns the guide's strokes into
// points, and Trace plays those points as press, moves and lift. Each test gets its own data
// directory, so traced letters kept by one test do not show up in another.
class TracingSceneTest : public MainSceneFixture {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests running at the same time out of each
        // other's directory.
        dataDir = std::filesystem::temp_directory_path() /
                  ("lorra-tracing-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::error_code ec;
        // Emptied before the base set-up, since a leftover directory of the same name could bring
        // in letters already traced. With the error code, a missing directory does not throw.
        std::filesystem::remove_all(dataDir, ec);
        MainSceneFixture::SetUp();
    }
    void TearDown() override {
        // The scene goes down first, and its files are removed after that.
        MainSceneFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Leaves the button held down; Trace lifts it at the end.
    void Press(Vector2 p) {
        engine::Input::SetMousePosition(p);
        engine::Input::SetMouseButton(0, true);
        runner->Step();
    }
    // Down and up get a frame each, so the key is not still held when the test goes on.
    void BackKey() {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        runner->Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        runner->Step();
    }
    // A finger along points in the letter's own coordinates, a frame a point, lifted at the end.
    void Trace(const std::vector<Vector2>& letterPoints) {
        TracePad* pad = scene.tracingMenu->pad.get();
        // A failed assertion in a helper leaves the helper alone and the test runs on; here it
        // also guards front() against an empty list.
        ASSERT_FALSE(letterPoints.empty());
        Press(pad->ToScreen(letterPoints.front()));
        for (Vector2 p : letterPoints) {
            engine::Input::SetMousePosition(pad->ToScreen(p));
            runner->Step();
        }
        engine::Input::SetMouseButton(0, false);
        runner->Step();
    }
    // The guide's centre line, finely, as a careful finger would follow it: one stroke each.
    void TraceTheLetter() {
        for (const auto& stroke : scene.tracingMenu->pad->guide()->strokes) {
            std::vector<Vector2> points;
            // Each segment gives its start and the points at a quarter, a half and three quarters;
            // its end is the next segment's start. A stroke of 3 points thus becomes 2 * 4 = 8
            // points, and the last one is added below to make 9.
            for (size_t i = 1; i < stroke.size(); ++i)
                for (int k = 0; k < 4; ++k)
                    points.push_back(stroke[i - 1] + (stroke[i] - stroke[i - 1]) * (k / 4.0f));
            points.push_back(stroke.back());
            Trace(points);
        }
    }
    btnChooseAlphabet* GridButton(int k) {
        // Relies on the grid's children standing in letter order, tile k for letter k.
        return scene.alphabetsMenu->parentItems->child(k)->GetComponent<btnChooseAlphabet>();
    }
    void OpenTracing(int k) {
        Tap("Screens/MainMenu/Alphabets");
        runner->RunFor(1);
        ASSERT_EQ(scene.manager->activeObject.get(), scene.alphabetsMenu.get());
        ASSERT_TRUE(GridButton(k)->btnTrace->gameObject()->activeInHierarchy());
        TapObject(GridButton(k)->btnTrace->gameObject());
        runner->RunFor(1);
        ASSERT_EQ(scene.manager->activeObject.get(), scene.tracingMenu.get());
    }
    int StarsShown() {
        int n = 0;
        // Counted by activity in the hierarchy, so a star under a hidden parent counts as not
        // shown.
        for (auto& s : scene.tracingMenu->stars) n += s->activeInHierarchy() ? 1 : 0;
        return n;
    }
};

TEST_F(TracingSceneTest, ThePencilSoundsTheLetterAndOpensItsTracingScreen) {
    OpenTracing(5);
    Menu_Tracing* menu = scene.tracingMenu.get();
    EXPECT_EQ(menu->index, 5);
    EXPECT_EQ(menu->pad->guide()->letter, Alphabets::kLetters[5]);
    EXPECT_EQ(scene.alphabetsMenu->audioSource->clip(), scene.alphabetsMenu->audios[5])
        << "the letter sounds first, as a tap does";
    EXPECT_EQ(StarsShown(), 0);
    // The chooser of the alphabet songs uses the same tiles without the pencil.
    for (const auto& tile : scene.chooseAlphabets->parentItems->children())
        EXPECT_FALSE(tile->GetComponent<btnChooseAlphabet>()->btnTrace->gameObject()->activeSelf());
}

TEST_F(TracingSceneTest, AGoodTraceIsPraisedKeptAndStarredOnTheGridAlsoAfterARestart) {
    OpenTracing(0);
    Menu_Tracing* menu = scene.tracingMenu.get();
    TraceTheLetter();
    runner->RunFor(0.5);
    EXPECT_EQ(menu->tracesPassed, 1);
    EXPECT_EQ(menu->tracesFailed, 0);
    EXPECT_EQ(StarsShown(), 5);
    EXPECT_EQ(menu->audioSource->clip(), menu->audioWellDone);
    // The praise clip has to be checked before this wait, because the letter's own sound then
    // takes its place on the same source.
    runner->RunFor(1);
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[0]) << "the letter sounds again";

    // Kept in the stored player, and on its way to the server through the key-value update
    // (which, with no network here, lands in the offline cache).
    const auto stored = nlohmann::json::parse(VD_Profile::Player());
    EXPECT_EQ(stored["custom_data"]["traced_letters"],
              nlohmann::json::array({Alphabets::kLetters[0]}));
    ASSERT_TRUE(GlobalVariables::keyvalue_data);
    EXPECT_EQ((*GlobalVariables::keyvalue_data)["traced_letters"].size(), 1u);
    // The stored player holds the letters themselves, while Read gives their indices: letter 0
    // comes back as 0.
    EXPECT_EQ(TracedLetters::Read(), std::set<int32_t>{0});

    Tap("Screens/TracingMenu/Back");
    runner->RunFor(1);
    ASSERT_EQ(scene.manager->activeObject.get(), scene.alphabetsMenu.get());
    EXPECT_TRUE(GridButton(0)->tracedMark->activeInHierarchy());
    EXPECT_FALSE(GridButton(1)->tracedMark->activeInHierarchy());

    // Start runs without SetUp, so the data directory is not emptied in between. The menu pointer
    // comes from the stopped scene and is not used from here on.
    Stop();
    Start();
    Tap("Screens/MainMenu/Alphabets");
    runner->RunFor(1);
    EXPECT_TRUE(GridButton(0)->tracedMark->activeInHierarchy()) << "after a restart";
    EXPECT_FALSE(GridButton(1)->tracedMark->activeInHierarchy());
}

TEST_F(TracingSceneTest, AScribbleFailsGentlyFadesAndLeavesTheLetterUntraced) {
    OpenTracing(2);
    Menu_Tracing* menu = scene.tracingMenu.get();
    std::vector<Vector2> scribble;
    // A zigzag from 0.2 left of the letter to 0.2 right of it, in 18 rows from -0.2 to about 1.16,
    // two points a row.
    for (float y = -0.2f; y <= 1.2f; y += 0.08f) {
        scribble.push_back({-0.2f, y});
        scribble.push_back({menu->pad->guide()->width + 0.2f, y});
    }
    Trace(scribble);
    EXPECT_EQ(menu->tracesFailed, 0) << "a moment to add another stroke";
    // A failing trace is judged after judgeDelay, not at the lift; the extra 0.1 s gets past that
    // moment.
    runner->RunFor(menu->pad->judgeDelay + 0.1);
    EXPECT_EQ(menu->tracesFailed, 1);
    EXPECT_EQ(menu->tracesPassed, 0);
    EXPECT_EQ(menu->audioSource->clip(), menu->audioTryAgain);
    EXPECT_EQ(StarsShown(), 0);
    runner->RunFor(menu->pad->fadeTime + 0.1);
    EXPECT_TRUE(menu->pad->strokes().empty()) << "the failed trace has faded";
    EXPECT_TRUE(TracedLetters::Read().empty());
}

TEST_F(TracingSceneTest, TwoStrokesTogetherPass) {
    OpenTracing(28); // U+101D, a ring: its line in two halves
    Menu_Tracing* menu = scene.tracingMenu.get();
    const auto& line = menu->pad->guide()->strokes.front();
    const size_t mid = line.size() / 2;
    // Both halves include the middle point, so no gap is left: of 41 points, the first takes 0 to
    // 20 and the second 20 to 40.
    Trace(std::vector<Vector2>(line.begin(), line.begin() + static_cast<long>(mid) + 1));
    EXPECT_EQ(menu->tracesPassed + menu->tracesFailed, 0);
    // Must stay shorter than the pad's judgeDelay, or the first half would be judged alone.
    runner->RunFor(0.2);
    Trace(std::vector<Vector2>(line.begin() + static_cast<long>(mid), line.end()));
    runner->RunFor(0.2);
    EXPECT_EQ(menu->tracesPassed, 1);
}

TEST_F(TracingSceneTest, NextAndPreviousGoRoundTheLettersAndSoundThem) {
    // The last of the 33 letters, so Next has to wrap to 0. The two Previous taps then go from 0
    // back to 32 and on to 31.
    OpenTracing(32);
    Menu_Tracing* menu = scene.tracingMenu.get();
    Tap("Screens/TracingMenu/Next");
    runner->RunFor(0.3);
    EXPECT_EQ(menu->index, 0);
    EXPECT_EQ(menu->pad->guide()->letter, Alphabets::kLetters[0]);
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[0]);
    Tap("Screens/TracingMenu/Previous");
    runner->RunFor(0.3);
    Tap("Screens/TracingMenu/Previous");
    runner->RunFor(0.3);
    EXPECT_EQ(menu->index, 31);
    EXPECT_EQ(menu->audioSource->clip(), menu->audios[31]);
}

TEST_F(TracingSceneTest, TheBackKeyReturnsToTheGrid) {
    OpenTracing(3);
    BackKey();
    runner->RunFor(1);
    EXPECT_EQ(scene.manager->activeObject.get(), scene.alphabetsMenu.get());
    EXPECT_FALSE(scene.tracingMenu->bActive);
}

} // namespace
