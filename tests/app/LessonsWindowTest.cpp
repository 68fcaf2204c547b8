// The real program in a window under Xvfb, driven by a script through both lessons: from the
// main screen to the letters (two taps), back by the device key, to the letter cards (next twice),
// back by the key again. Its screenshots and object dumps are read back. Skipped where Xvfb is
// missing.
#include "engine/render/ImageCodec.h"
#include "tests/app/StoredSignIn.h"
#include "tests/app/WindowRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using window_run::Result;
using window_run::WindowFixture;

using LessonsWindowTest = WindowFixture;

TEST_F(LessonsWindowTest, AScriptTapsThroughBothLessonsAndBack) {
    const std::string letters = (dir / "letters.png").string();
    const std::string cards = (dir / "cards.png").string();
    // A user signed in on an earlier run: with no server to answer, the sign-on box opens the
    // main screen from the stored sign-in.
    const auto prefs = dir / "prefs.sqlite";
    window_run::StoreSignIn(prefs);
    // Letter k of the grid sits at (80 + 140 column, 280 + 140 row) on the 720 x 1280 screen.
    const Result r = window_run::RunUnderXvfb(
        window_run::OfflinePhone(dir),
        std::string(window_run::kOpenAlphabets) +
            "wait-for Menu/Screens/AlphabetsMenu/Letters\n"
            "wait 1\n"
            "tap 80 280\n"
            "wait 0.5\n"
            "wait-until buttons-take-taps\n"
            "tap 220 280\n"
            "wait 0.1\n"
            "screenshot " +
            letters +
            "\n"
            // The device back key leaves both lessons, as their arrows do; the letter's tap
            // locks the buttons out for a moment, so the key waits for them.
            "wait-until buttons-take-taps\n"
            "back\n"
            "wait-for Menu/Screens/MainMenu/AlphabetSongs\n"
            "wait 1\n"
            "tap Menu/Screens/MainMenu/AlphabetSongs\n"
            "wait-for Menu/Screens/AlphabetSongsMenu/Next\n"
            "wait 1.5\n"
            "tap Menu/Screens/AlphabetSongsMenu/Next\n"
            "wait-until buttons-take-taps\n"
            "tap Menu/Screens/AlphabetSongsMenu/Next\n"
            "wait 1\n"
            "screenshot " +
            cards +
            "\n"
            "dump\n"
            "wait-until buttons-take-taps\n"
            "back\n"
            "wait-for Menu/Screens/MainMenu/Songs\n"
            "wait 1\n"
            "dump\n"
            "quit\n",
        dir, "800x1400x24", "LORRA_PREFS='" + prefs.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;

    const size_t progress = r.out.find("Menu/Screens/AlphabetSongsMenu/Progress/Text");
    ASSERT_NE(progress, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"3/25\"", progress), std::string::npos) << r.out;
    // The second dump: the main screen again, the lesson gone.
    const std::string after = r.out.substr(r.out.rfind("\"3/25\""));
    EXPECT_NE(after.find("Menu/Screens/MainMenu/Songs "), std::string::npos) << r.out;
    EXPECT_EQ(after.find("Menu/Screens/AlphabetSongsMenu/Next "), std::string::npos) << r.out;

    std::string error;
    auto shot = engine::render::ImageCodec::Load(letters, error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, 720);
    ASSERT_EQ(shot->height, 1280);
    // The second letter is sounding: its tile is white, the first one's is red again.
    const auto* lit = shot->at(220, 226);
    EXPECT_GT(lit[0], 240);
    EXPECT_GT(lit[2], 240);
    const auto* first = shot->at(80, 226);
    EXPECT_GT(first[0], 200);
    EXPECT_LT(first[2], 140);

    shot = engine::render::ImageCodec::Load(cards, error);
    ASSERT_TRUE(shot) << error;
    // The third card (U+1002) in place: its green letter circle in the middle, the "3/25" in
    // dark ink between the two arrows.
    const auto* circle = shot->at(360, 250);
    EXPECT_GT(circle[1], 160);
    EXPECT_LT(circle[0], 120);
    int ink = 0;
    for (int y = 1120; y < 1200; ++y)
        for (int x = 300; x < 420; ++x)
            if (shot->at(x, y)[0] < 90) ++ink;
    EXPECT_GT(ink, 300);
}

} // namespace
