// Rectangles from anchors, pivots, positions and scales, and the canvas scaled to the window.
#include "UiFixture.h"
#include "engine/ui/LayoutGroup.h"

using namespace uitest;

namespace {

// Checks the rectangles that layout works out against sums done by hand. The parameterized cases
// put the same canvas in windows of different sizes, each with a runner of its own; the other
// tests share the 720 x 1280 fixture. World rectangles are in canvas units with y going up from
// the bottom left, while ToScreen gives window pixels with y going down. The group tests call
// Apply themselves instead of waiting for a drawn frame to run the layout.
struct ScreenCase {
    int width, height;
    float scale;
};
std::string ScreenName(const ScreenCase& c) {
    return std::to_string(c.width) + "x" + std::to_string(c.height);
}
// GoogleTest finds this overload by the argument's type and uses it to print the parameter when a
// case fails.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << ScreenName(c);
}

class CanvasScaling : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScaling, SameLayoutInAnyPortraitWindow) {
    const ScreenCase c = GetParam();
    HeadlessRunner::Options o;
    o.screenWidth = c.width;
    o.screenHeight = c.height;
    o.workerThreads = 0;
    HeadlessRunner runner(o);
    Canvas* canvas = Canvas::Create("Canvas");
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
    // The windows listed below all have the 9 : 16 shape of the canvas, so width and height give
    // the same factor (450 / 720 = 800 / 1280 = 0.625) and the canvas stays 720 x 1280.
    EXPECT_NEAR(canvas->size().x, 720, 1e-3);
    EXPECT_NEAR(canvas->size().y, 1280, 1e-3);
    // 100 x 50, 10 units in from the top right corner.
    RectTransform* rt =
        MakeRect(canvas->gameObject(), "Corner", {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    const Rect px = canvas->ToScreen(rt->worldRect());
    EXPECT_NEAR(px.x, (720 - 110) * c.scale, 1e-3);
    EXPECT_NEAR(px.y, 10 * c.scale, 1e-3);
    EXPECT_NEAR(px.width, 100 * c.scale, 1e-3);
    EXPECT_NEAR(px.height, 50 * c.scale, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasScaling,
                         ::testing::Values(ScreenCase{720, 1280, 1.0f},
                                           ScreenCase{450, 800, 0.625f},
                                           ScreenCase{1080, 1920, 1.5f}),
                         [](const auto& info) { return ScreenName(info.param); });

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, StretchedAnchorsWithMarginsAndPivot) {
    // A panel stretched over the canvas minus 20 on each side, then a child centred in it.
    RectTransform* panel = MakeRect(root(), "Panel", {0, 0}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    panel->anchorMax = {1, 1};
    // With stretched anchors sizeDelta is added to the parent's size: 720 - 40 = 680 and 1280 - 40
    // = 1240. The centred pivot splits the 40 evenly.
    EXPECT_EQ(panel->worldRect(), (Rect{20, 20, 680, 1240}));
    RectTransform* child =
        MakeRect(panel->gameObject(), "Child", {0.5f, 0}, {0, 0}, {5, 7}, {10, 20});
    // Anchor point: bottom centre of the panel; the pivot (bottom left) sits 5, 7 from it.
    EXPECT_EQ(child->worldRect(), (Rect{20 + 340 + 5, 20 + 7, 10, 20}));
    // The local rectangle is measured from the pivot, so a bottom left pivot puts its origin at 0,
    // 0.
    EXPECT_EQ(child->rect(), (Rect{0, 0, 10, 20}));
}

TEST_F(LayoutTest, ScaleAppliesAroundThePivotAndToChildren) {
    RectTransform* box = MakeRect(root(), "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    box->SetLocalScale({2, 0.5f, 1});
    EXPECT_EQ(box->worldRect(), (Rect{360 - 100, 640 - 25, 200, 50}));
    RectTransform* inner = MakeRect(box->gameObject(), "Inner", {1, 1}, {1, 1}, {0, 0}, {10, 10});
    // The inner box hangs from the scaled parent's top right corner, 460, 665, and takes on its
    // scale: 10 x 10 becomes 20 x 5.
    EXPECT_EQ(inner->worldRect(), (Rect{460 - 20, 665 - 5, 20, 5}));
}

TEST_F(LayoutTest, AnchoredPositionIsTheLocalPosition) {
    RectTransform* box = MakeRect(root(), "Box", {0, 0}, {0, 0}, {0, 0}, {10, 10});
    box->gameObject()->transform().localPosition = {30, 40, 0};
    EXPECT_EQ(box->anchoredPosition(), (Vector2{30, 40}));
    EXPECT_EQ(box->worldRect().x, 30);
}

TEST_F(LayoutTest, VerticalGroupStacksChildrenAndFitsContent) {
    RectTransform* list = MakeRect(root(), "List", {0, 1}, {0, 1}, {0, 0}, {300, 10});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {5, 5, 10, 10};
    group->spacing = 4;
    group->fitContent = true;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i)
        rows.push_back(MakeRect(list->gameObject(), "Row" + std::to_string(i), {0.5f, 0.5f},
                                {0.5f, 0.5f}, {}, {50, 20.0f + i * 10}));
    rows[1]->gameObject()->SetActive(false); // inactive children take no room
    group->Apply();
    EXPECT_FLOAT_EQ(list->rect().height, 10 + 20 + 4 + 40 + 10);
    const float top = 1280;
    // The group sets the width too: the rows ask for 50 but get 300 - 5 - 5 = 290.
    EXPECT_EQ(rows[0]->worldRect(), (Rect{5, top - 10 - 20, 290, 20}));
    EXPECT_EQ(rows[2]->worldRect(), (Rect{5, top - 10 - 20 - 4 - 40, 290, 40}));
}

TEST_F(LayoutTest, GridFillsRowsByColumns) {
    RectTransform* grid = MakeRect(root(), "Grid", {0, 1}, {0, 1}, {0, 0}, {230, 10});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->cellSpacing = {10, 5};
    g->fitContent = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(MakeRect(grid->gameObject(), "C", {}, {0.5f, 0.5f}, {}, {1, 1}));
    g->Apply(); // two columns fit in 230
    // Two columns need 100 + 10 + 100 = 210 and three would need 320, so cell 1 ends the first row
    // and cell 4 stands alone in the third.
    EXPECT_EQ(cells[1]->worldRect(), (Rect{110, 1280 - 50, 100, 50}));
    EXPECT_EQ(cells[4]->worldRect(), (Rect{0, 1280 - 3 * 50 - 2 * 5, 100, 50}));
    EXPECT_FLOAT_EQ(grid->rect().height, 160);
}

} // namespace
