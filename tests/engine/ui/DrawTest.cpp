// Pixels of the offscreen renderer where they matter: glyphs, masks, alpha, fills, order.
#include "UiFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

class DrawTest : public UiTest {
protected:
    DrawTest() : UiTest(360, 640), target(360, 640) {}
    render::Bitmap Draw() {
        ui_.Draw(target.renderer());
        return target.Pixels();
    }
    static std::array<int, 4> At(const render::Bitmap& b, int x, int y) {
        const auto* p = b.at(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels in a screen rectangle that are not the black background.
    static int Lit(const render::Bitmap& b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (b.at(x, y)[0] | b.at(x, y)[1] | b.at(x, y)[2]) ++n;
        return n;
    }
    render::OffscreenTarget target;
};

TEST_F(DrawTest, ImagesDrawInTreeOrderAtTheScaledRectangle) {
    ASSERT_TRUE(target.ok());
    MakeImage(root(), "Red", {0, 0}, {200, 200}, {1, 0, 0, 1});
    MakeImage(root(), "Blue", {0, 0}, {100, 100}, {0, 0, 1, 1});
    const auto b = Draw();
    // The canvas is scaled by one half: 200 units are 100 pixels around the centre 180, 320.
    EXPECT_EQ(At(b, 180, 320), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(At(b, 180 - 40, 320), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(b, 180 - 60, 320), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(DrawTest, CanvasGroupAlphaBlendsTheSubtree) {
    MakeImage(root(), "White", {0, 0}, {200, 200});
    Image* red = MakeImage(root(), "Red", {0, 0}, {200, 200}, {1, 0, 0, 1});
    red->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const auto b = Draw();
    const auto p = At(b, 180, 320);
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 128, 2);
    EXPECT_NEAR(p[2], 128, 2);
}

TEST_F(DrawTest, MaskHidesWhatLiesOutsideIt) {
    Image* view = MakeImage(root(), "View", {0, 0}, {100, 100}, {0, 0, 0, 1});
    view->gameObject()->AddComponent<Mask>();
    MakeImage(view->gameObject(), "Wide", {0, 0}, {400, 40}, {0, 1, 0, 1});
    const auto b = Draw();
    EXPECT_EQ(At(b, 180, 320)[1], 255);      // inside the mask
    EXPECT_EQ(At(b, 180 + 20, 320)[1], 255); // still inside (50 units = 25 px)
    EXPECT_EQ(At(b, 180 + 30, 320)[1], 0);   // clipped
    EXPECT_EQ(At(b, 180 - 30, 320)[1], 0);
}

TEST_F(DrawTest, HorizontalFillDrawsOnlyItsFraction) {
    Image* bar = MakeImage(root(), "Bar", {0, 0}, {400, 40}, {1, 1, 1, 1});
    bar->type = Image::Type::Filled;
    bar->SetFillAmount(0.25f);
    const auto b = Draw();
    // 400 units are 200 pixels from x = 80; a quarter is 50 pixels.
    EXPECT_EQ(Lit(b, 80, 310, 130, 330), 50 * 20);
    EXPECT_EQ(Lit(b, 130, 310, 280, 330), 0);
}

TEST_F(DrawTest, GlyphsAreDrawnInTheTextRectangleInTheirColour) {
    if (!LatinFont()) GTEST_SKIP() << "no Latin font";
    RectTransform* rt = MakeRect(root(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 80});
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->font = LatinFont();
    t->fontSize = 60;
    t->color = {1, 1, 0, 1};
    t->alignment = TextAnchor::MiddleCenter;
    t->SetText("H");
    auto b = Draw();
    // The label spans 105..255 x 300..340 on screen; the H sits in its middle.
    const int lit = Lit(b, 105, 300, 255, 340);
    EXPECT_GT(lit, 100);
    EXPECT_EQ(Lit(b, 0, 0, 360, 290), 0);
    EXPECT_EQ(At(b, 180 - 8, 320)[2], 0); // yellow: no blue on the H's left stem
    t->SetText("");
    b = Draw();
    EXPECT_EQ(Lit(b, 0, 0, 360, 640), 0);
}

} // namespace
