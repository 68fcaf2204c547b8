// Pixels of the offscreen renderer where they matter: glyphs, masks, alpha, fills, order.
#include "UiFixture.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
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
