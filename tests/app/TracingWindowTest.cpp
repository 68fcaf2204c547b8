// The real program in a window under Xvfb: a script opens a letter's tracing screen from the
// grid's pencil, follows the letter's centre line with a finger path, and goes back. The
// screenshot shows the praise stars and the drawn line over the letter; the dump shows the star
// on the traced letter's tile. Skipped where Xvfb is missing.
#include "engine/render/ImageCodec.h"
#include "songs/lessons/LetterGuide.h"
#include "tests/app/StoredSignIn.h"
#include "tests/app/WindowRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

using window_run::Result;
using window_run::WindowFixture;

using TracingWindowTest = WindowFixture;

TEST_F(TracingWindowTest, AFingerPathTracesTheRingLetterAndEarnsItsStar) {
    const int letter = 28; // U+101D, a ring in one stroke
    std::string error;
    auto guide = LetterGuide::Load(std::string(LORRA_TRACING_DIR) + "/letter-28.json", error);
    ASSERT_TRUE(guide) << error;
    // On the 720 x 1280 screen the pad spans (40, 240) to (680, 1020), the letter centred in it
    // with a quarter of its height around it.
    const float padX = 40, padY = 240, padW = 640, padH = 780, margin = 0.25f;
    const float h = std::min(padH / (1 + 2 * margin), padW / (guide->width + 2 * margin));
    const float left = padX + (padW - guide->width * h) / 2, top = padY + (padH - h) / 2;
    std::ostringstream path;
    path << "path 2";
    for (const auto& p : guide->strokes.front())
        path << ' ' << left + p.x * h << ' ' << top + p.y * h;

    const std::string shot = (dir / "traced.png").string();
    const auto prefs = dir / "prefs.sqlite";
    window_run::StoreSignIn(prefs);
    // Tile k of the grid is centred at (80 + 140 column, 280 + 140 row); its pencil sits 36
    // pixels right of and above that centre.
    const int tileX = 80 + 140 * (letter % 5), tileY = 280 + 140 * (letter / 5);
    const Result r = window_run::RunUnderXvfb(
        window_run::OfflinePhone(dir),
        std::string(window_run::kOpenAlphabets) +
            "wait-for-shown Menu/Screens/AlphabetsMenu\n"
            "wait 0.5\n"
            "tap " +
            std::to_string(tileX + 36) + " " + std::to_string(tileY - 36) + "\n" +
            "wait-for-shown Menu/Screens/TracingMenu\n"
            "wait 0.5\n" +
            path.str() + "\n" +
            "wait 0.8\n"
            "screenshot " +
            shot +
            "\n"
            "back\n"
            "wait-for-shown Menu/Screens/AlphabetsMenu\n"
            "wait 0.5\n"
            "dump\n"
            "quit\n",
        dir, "800x1400x24", "LORRA_PREFS='" + prefs.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;

    // Back on the grid, one tile wears the traced star.
    const std::string mark = "Menu/Screens/AlphabetsMenu/Letters/btnChooseAlphabet/Traced ";
    size_t count = 0;
    for (size_t at = r.out.find(mark); at != std::string::npos; at = r.out.find(mark, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << r.out;

    auto image = engine::render::ImageCodec::Load(shot, error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 720);
    // The middle star over the paper, in its orange gold.
    const auto* star = image->at(360, 170);
    EXPECT_GT(star[0], 220);
    EXPECT_GT(star[1], 110);
    EXPECT_LT(star[2], 90);
    // The drawn line lies on the letter: most of its centre line's points are the line's colour.
    int drawn = 0, points = 0;
    for (const auto& p : guide->strokes.front()) {
        const auto* px =
            image->at(static_cast<int>(left + p.x * h), static_cast<int>(top + p.y * h));
        ++points;
        if (px[0] > 200 && px[1] > 80 && px[1] < 160 && px[2] < 100) ++drawn;
    }
    EXPECT_GT(drawn, points * 8 / 10) << drawn << " of " << points;
}

} // namespace
