// Pixels of the offscreen renderer where they matter: glyphs, masks, alpha, fills, order.
#include "UiFixture.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

TEST_F(DrawTest, CanvasesDrawBySortOrderWhateverTheirOrderAmongRoots) {
    // The fixture's canvas has order 0; a canvas made later but ordered below it draws first.
    Canvas* under = Canvas::Create("Under", -1);
    MakeImage(under->gameObject(), "Red", {0, 0}, {200, 200}, {1, 0, 0, 1});
    MakeImage(root(), "Green", {0, 0}, {200, 200}, {0, 1, 0, 1});
    auto b = Draw();
    EXPECT_EQ(At(b, 180, 320), (std::array<int, 4>{0, 255, 0, 255}));
    under->sortOrder = 1;
    b = Draw();
    EXPECT_EQ(At(b, 180, 320), (std::array<int, 4>{255, 0, 0, 255}));
}

// A 64-pixel rounded panel, corner radius 24, with smooth edges; its colour says where a pixel
// came from (red grows to the right, green downwards), so a stretched or flipped corner shows.
std::shared_ptr<render::Texture> MarkedPanel() {
    constexpr int kSize = 64;
    constexpr float kRadius = 24;
    render::Bitmap px(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float cx = std::clamp(x + 0.5f, kRadius, kSize - kRadius);
            const float cy = std::clamp(y + 0.5f, kRadius, kSize - kRadius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            auto* p = px.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = 200;
            p[3] = static_cast<std::uint8_t>(std::clamp(kRadius - d + 0.5f, 0.f, 1.f) * 255);
        }
    return std::make_shared<render::Texture>(std::move(px));
}

TEST_F(DrawTest, ANineSlicedPanelKeepsItsCornersAtEverySize) {
    const Sprite sliced{MarkedPanel(), std::nullopt, {24, 24, 24, 24}};
    // Screen rectangles (the canvas is scaled by one half: 24 texture pixels are 12 on screen),
    // on whole pixels: a wide low panel, a tall narrow one, and one filled to its middle.
    struct Case {
        Vector2 size;
        float fill;
    };
    const Case cases[] = {{{400, 240}, 1}, {{600, 160}, 1}, {{120, 520}, 1}, {{600, 160}, 0.5f}};
    std::vector<render::Bitmap> shots;
    for (const Case& c : cases) {
        Image* img = MakeImage(root(), "Panel", {0, 0}, c.size);
        img->sprite = sliced;
        if (c.fill < 1) {
            img->type = Image::Type::Filled;
            img->fillAmount = c.fill;
        }
        shots.push_back(Draw());
        GameObject::Destroy(img->gameObject());
        runner_.Step();
    }
    // Each corner's 12 x 12 pixels, from the panel's own screen corner.
    auto corner = [&](size_t k, int cornerX, int cornerY) {
        const Vector2 size = cases[k].size * 0.5f;
        const int left = 180 - static_cast<int>(size.x / 2),
                  top = 320 - static_cast<int>(size.y / 2);
        const int x0 = cornerX == 0 ? left : left + static_cast<int>(size.x) - 12;
        const int y0 = cornerY == 0 ? top : top + static_cast<int>(size.y) - 12;
        std::vector<std::array<int, 4>> out;
        for (int y = y0; y < y0 + 12; ++y)
            for (int x = x0; x < x0 + 12; ++x) out.push_back(At(shots[k], x, y));
        return out;
    };
    for (int cx : {0, 1})
        for (int cy : {0, 1}) {
            EXPECT_EQ(corner(0, cx, cy), corner(1, cx, cy)) << "corner " << cx << "," << cy;
            EXPECT_EQ(corner(0, cx, cy), corner(2, cx, cy)) << "corner " << cx << "," << cy;
        }
    // The filled one: its left corners as the whole panel's, nothing past its middle.
    EXPECT_EQ(corner(1, 0, 0), corner(3, 0, 0));
    EXPECT_EQ(corner(1, 0, 1), corner(3, 0, 1));
    EXPECT_EQ(Lit(shots[3], 181, 280, 330, 360), 0);
    EXPECT_GT(Lit(shots[3], 40, 280, 179, 360), 139 * 70);
    // The outermost corner pixel is clear and the one on the curve partly covered: round.
    EXPECT_EQ(At(shots[0], 80, 260), (std::array<int, 4>{0, 0, 0, 255}));
    const auto curve = At(shots[0], 80 + 3, 260 + 3);
    EXPECT_GT(curve[2], 0);
    EXPECT_LT(curve[2], 200);
    // The edges stretch between the corners, the middle fills: opaque at the panel's centre.
    EXPECT_EQ(At(shots[1], 180, 320)[2], 200);
}

TEST_F(DrawTest, APanelSmallerThanItsCornersShrinksThemAlikeIntoARoundEnd) {
    // A pill: a slice as wide as the sprite's half drawn lower than both corners together.
    Image* img = MakeImage(root(), "Pill", {0, 0}, {400, 40});
    img->sprite = Sprite{MarkedPanel(), std::nullopt, {24, 24, 24, 24}};
    const auto b = Draw();
    // 200 x 20 pixels from (80, 310): the corners shrink to 10 pixels each way, so the end is a
    // half circle: clear at its top left, covered in its middle row and inside its curve (where a
    // corner stretched to 75 x 10 pixels would still be clear).
    EXPECT_EQ(At(b, 80, 310)[2], 0);
    EXPECT_GT(At(b, 81, 320)[2], 150);
    EXPECT_EQ(At(b, 84, 314)[2], 200);
    EXPECT_EQ(At(b, 180, 311)[2], 200);
    // Cut through its middle (a disc's halves as the ends), the length between them still fills.
    img->sprite->border = {32, 32, 32, 32};
    const auto halves = Draw();
    EXPECT_EQ(halves.at(180, 320)[2], 200);
    EXPECT_EQ(halves.at(120, 311)[2], 200);
    EXPECT_EQ(halves.at(80, 310)[2], 0);
}

TEST_F(DrawTest, PicturesKeepTheirAspectAndShowTheirPart) {
    // A 2 x 1 picture, left half red, right half blue.
    render::Bitmap px(2, 1);
    px.at(0, 0)[0] = 255;
    px.at(1, 0)[2] = 255;
    px.at(0, 0)[3] = px.at(1, 0)[3] = 255;
    auto tex = std::make_shared<render::Texture>(std::move(px));
    Image* img = MakeImage(root(), "Picture", {0, 0}, {200, 200});
    img->sprite = Sprite{tex, std::nullopt};
    img->preserveAspect = true;
    auto b = Draw();
    // 200 x 200 units are 100 x 100 pixels; the 2:1 picture fills 100 x 50 in the middle.
    EXPECT_EQ(At(b, 150, 320)[0], 255);
    EXPECT_EQ(At(b, 210, 320)[2], 255);
    EXPECT_EQ(At(b, 180, 290)[3], 255); // background above the picture (black, opaque)
    EXPECT_EQ(At(b, 180, 290)[0] + At(b, 180, 290)[2], 0);
    GameObject::Destroy(img->gameObject());
    runner_.Step();
    auto* raw = MakeRect(root(), "Raw", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200})
                    ->gameObject()
                    ->AddComponent<RawImage>();
    raw->texture = tex;
    raw->uvRect = {0.5f, 0, 0.5f, 1}; // the right half only
    b = Draw();
    EXPECT_EQ(At(b, 140, 300)[2], 255);
    EXPECT_EQ(At(b, 140, 300)[0], 0);
}

TEST_F(DrawTest, RedrawIsNeededOnlyWhenThePictureChanges) {
    Image* img = MakeImage(root(), "Box", {0, 0}, {100, 100});
    runner_.Step();
    Draw();
    runner_.Step();
    EXPECT_FALSE(ui_.NeedsRedraw());
    EXPECT_TRUE(ui_.Idle());
    img->color = {0, 1, 0, 1};
    EXPECT_TRUE(ui_.NeedsRedraw());
    EXPECT_FALSE(ui_.Idle()); // it changed this frame
    Draw();
    EXPECT_FALSE(ui_.NeedsRedraw());
    Tween::Value(img->gameObject(), 0, 1, 1).OnUpdate([img](float a) { img->color.a = a; });
    runner_.Step();
    EXPECT_TRUE(ui_.NeedsRedraw());
    ui_.NeedsRedraw();
    EXPECT_FALSE(ui_.Idle()); // a tween runs
    ui_.RequestScreenshot("/nonexistent-dir/x.png");
    EXPECT_TRUE(ui_.screenshotPending());
}

} // namespace
