// The pictures the app draws by code: their edges are smooth (partly covered pixels between
// clear and opaque ones, not a step from one to the other), and the rounded ones are sliced.
#include "app/look/ShellArt.h"

#include "app/lessons/LessonArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Neighbouring pixels where a clear one meets an opaque one: a jagged edge.
int HardSteps(const engine::render::Texture& texture) {
    const auto& px = texture.pixels();
    int steps = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const int a = px.at(x, y)[3];
            if (x + 1 < px.width && std::abs(a - px.at(x + 1, y)[3]) == 255) ++steps;
            if (y + 1 < px.height && std::abs(a - px.at(x, y + 1)[3]) == 255) ++steps;
        }
    return steps;
}

int PartlyCovered(const engine::render::Texture& texture) {
    int n = 0;
    const auto& px = texture.pixels();
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.at(x, y)[3] > 0 && px.at(x, y)[3] < 255) ++n;
    return n;
}

TEST(ShellArtTest, CodeDrawnShapesAndIconsHaveSmoothEdges) {
    app::ShellArt art;
    std::string error;
    ASSERT_TRUE(app::ShellArt::LoadFirst(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) << error;
    app::LessonArt lessons;
    app::LessonArt::DrawIcons(lessons);
    const auto disc = app::ShellArt::DrawShape(
        40, 40, [](float x, float y) { return std::hypot(x - 20, y - 20) <= 15.3f; });
    // Round shapes: no step anywhere. (A straight edge may fall between two pixels, so the icons
    // with straight strokes only need their slanted and round parts partly covered.)
    const std::vector<std::pair<const char*, std::shared_ptr<engine::render::Texture>>> round{
        {"circle", art.circle},
        {"rounded", art.rounded},
        {"rounded at 30", app::ShellArt::RoundedAt(30).texture},
        {"drawn disc", disc},
        {"chooser", lessons.chooser},
        {"card", lessons.card},
        {"panel", lessons.panel}};
    for (const auto& [name, texture] : round) {
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(HardSteps(*texture), 0) << name;
        EXPECT_GT(PartlyCovered(*texture), 8) << name;
    }
    for (const auto& [name, texture] :
         {std::pair{"back", lessons.back}, std::pair{"speaker", lessons.speaker},
          std::pair{"close", lessons.close}}) {
        ASSERT_TRUE(texture) << name;
        EXPECT_GT(PartlyCovered(*texture), HardSteps(*texture) * 4) << name;
    }
    // The disc's rim: every pixel its edge crosses is partly covered.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float d = std::hypot(x + 0.5f - 20, y + 0.5f - 20);
            const int a = disc->pixels().at(x, y)[3];
            if (std::abs(d - 15.3f) < 0.3f) {
                EXPECT_GT(a, 0) << x << "," << y;
                EXPECT_LT(a, 255) << x << "," << y;
            }
        }
}

TEST(ShellArtTest, RoundedPicturesAreSlicedAtTheirCornerRadius) {
    app::ShellArt art;
    std::string error;
    ASSERT_TRUE(app::ShellArt::LoadFirst(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) << error;
    // Drawn at two pixels a canvas unit: the corners are 40 (shared) and 30 units.
    const engine::ui::Sprite rounded = art.Rounded(), thirty = app::ShellArt::RoundedAt(30);
    EXPECT_EQ(rounded.border.left / rounded.pixelsPerUnit, 40);
    EXPECT_EQ(thirty.border.top / thirty.pixelsPerUnit, 30);
    // The pill: the disc cut at its middle, round at either end.
    const engine::ui::Sprite pill = art.Pill();
    EXPECT_EQ(pill.border.left, art.circle->width() / 2.0f);
    EXPECT_EQ(pill.border.bottom, art.circle->height() / 2.0f);
}

} // namespace
