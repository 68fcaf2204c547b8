// Scrolling by drag on the stepped clock: following the finger, inertia, elastic ends.
#include "engine/ui/ScrollRect.h"

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiTree.h"

using namespace uitest;

namespace {

class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        // A 400-high viewport at the centre over a list of 20 rows of 100: 2000 of content.
        Image* view = MakeImage(root(), "View", {0, 0}, {300, 400});
        view->gameObject()->AddComponent<Mask>();
        content = MakeRect(view->gameObject(), "Content", {0, 1}, {0, 1}, {0, 0}, {300, 0});
        content->anchorMax = {1, 1};
        content->sizeDelta = {0, 0};
        auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->fitContent = true;
        for (int i = 0; i < 20; ++i)
            MakeImage(content->gameObject(), "Row" + std::to_string(i), {}, {300, 100});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        runner_.Step(); // lays out nothing yet: layout runs when drawing or on request
        UiTree::ApplyLayout(runner_.world());
    }
    float Y() const { return content->anchoredPosition().y; }
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, ContentFollowsTheDragAndKeepsMovingAfterRelease) {
    ASSERT_FLOAT_EQ(content->rect().height, 2000);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1); // at the top
    // Drag up by 200 pixels in 10 frames (screen y goes down as content y goes up).
    Press({360, 700});
    for (int i = 1; i <= 10; ++i) MoveTo({360, 700.0f - 20 * i});
    // The drag begins at the first move (20 px, past the threshold); from there the content
    // follows the finger exactly.
    EXPECT_FLOAT_EQ(Y(), 180);
    Release();
    const float atRelease = Y();
    EXPECT_GT(scroll->velocity().y, 0);
    runner_.RunFor(0.5);
    EXPECT_GT(Y(), atRelease + 50);
    runner_.RunFor(5);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0); // slowed down to a stop
    const float rest = Y();
    runner_.RunFor(1);
    EXPECT_FLOAT_EQ(Y(), rest);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollRectTest, PulledPastTheTopItStretchesLessAndSpringsBack) {
    Press({360, 500});
    for (int i = 1; i <= 10; ++i) MoveTo({360, 500.0f + 20 * i}); // downwards: past the top
    EXPECT_LT(Y(), 0);
    EXPECT_GT(Y(), -190); // resisted
    Release();
    runner_.RunFor(2);
    EXPECT_NEAR(Y(), 0, 0.5);
}

TEST_F(ScrollRectTest, ClampedNeverPassesTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Press({360, 500});
    for (int i = 1; i <= 10; ++i) MoveTo({360, 500.0f + 20 * i});
    Release();
    EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(ScrollRectTest, NormalizedPositionScrollsToThatPlace) {
    scroll->SetVerticalNormalizedPosition(0); // the bottom
    EXPECT_FLOAT_EQ(Y(), 1600);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(Y(), 800);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
}

TEST_F(ScrollRectTest, HorizontalListFollowsSidewaysDragsOnly) {
    // The same content, made wider than the view and scrolled sideways.
    scroll->vertical = false;
    scroll->horizontal = true;
    content->gameObject()->GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
    content->anchorMax = {0, 1};
    content->pivot = {0, 1};
    content->sizeDelta = {900, 400};
    content->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0); // at the left
    Press({360, 640});
    for (int i = 1; i <= 10; ++i) MoveTo({360.0f - 20 * i, 640.0f - 20 * i});
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -180);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0); // vertical movement ignored
    Release();
    runner_.RunFor(3);
    EXPECT_LT(content->anchoredPosition().x, -180); // carried on, then stopped
    EXPECT_FLOAT_EQ(scroll->velocity().x, 0);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -600);
}

TEST_F(ScrollRectTest, ATapOnARowInsideStillClicks) {
    int clicks = 0;
    auto* row = content->gameObject()->child(0);
    auto* b = row->AddComponent<Button>();
    b->onClick.AddListener([&] { ++clicks; });
    Tap({360, 1280 - 840 + 50}); // the first row's centre
    EXPECT_EQ(clicks, 1);
}

} // namespace
