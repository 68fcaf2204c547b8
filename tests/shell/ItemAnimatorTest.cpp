// Item animators and scale animations: values at chosen times on the stepped clock.

#include "shell/animators/ItemAnimator.h"

#include "shell/animators/AnimatedObject.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::Vector3;

// Checks how item animators and scale animations move alpha, scale and position by stepping the
// fixture's 0.05 s clock and reading the values at chosen moments. Element builds an animated
// object, steps once so its start-up runs, and points the shared `group` at the newest element's
// canvas group. The tests then start a show or a hide, run the clock to just before or just after
// a boundary, and compare. Tweens are linear unless a test sets another curve, so expected values
// follow from elapsed time over duration.
class ItemAnimatorTest : public ShellFixture {
protected:
    // An element with a rectangle, a canvas group and an animator of `type`, started.
    ItemAnimator* Element(UI_AnimationType type, GameObject* parent = nullptr) {
        auto* o = GameObject::Create("Item", parent);
        o->AddComponent<engine::ui::RectTransform>();
        group = o->AddComponent<engine::ui::CanvasGroup>();
        auto* a = o->AddComponent<ItemAnimator>();
        a->animationType = type;
        a->showTweenType = EaseType::Linear;
        a->hideTweenType = EaseType::Linear;
        runner().Step(); // Start: looks up, curAlpha 0
        return a;
    }
    engine::ui::CanvasGroup* group = nullptr;
};

TEST_F(ItemAnimatorTest, AlphaFadesInWaitsAndFadesOutWithInputOff) {
    ItemAnimator* a = Element(UI_AnimationType::Alpha);
    a->showTime = 0.5f;
    a->hideTime = 0.4f;
    a->endDelay = 0.2f;
    a->ShowAnimations();
    EXPECT_TRUE(a->animationStatus);
    EXPECT_TRUE(group->interactable);
    Run(0.25);
    // Five frames of 0.05 s are half of the 0.5 s linear show, so alpha is 0.25 / 0.5 = 0.5.
    EXPECT_NEAR(group->alpha, 0.5f, 0.01f);
    Run(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 1);

    // The hide runs in three stages: 0.5 s of waiting, then status and input go off, then the 0.2
    // s end delay passes before the 0.4 s fade. The fade therefore covers about 0.7 s to 1.1 s
    // after this call.
    a->HideAnimations(0.5f);
    Run(0.45);
    // Still waiting: shown, taking input.
    EXPECT_TRUE(a->animationStatus);
    EXPECT_TRUE(group->blocksRaycasts);
    Run(0.1);
    EXPECT_FALSE(a->animationStatus);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FLOAT_EQ(group->alpha, 1); // the end delay holds it
    Run(0.2 + 0.2); // about 0.25 s into the 0.4 s fade (a tween made in a frame runs in it)
    // An elapsed 0.25 s gives 1 - 0.25 / 0.4 = 0.375 and one more frame gives 0.25; the tolerance
    // accepts both.
    EXPECT_NEAR(group->alpha, 0.3f, 0.1f);
    Run(0.3);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(a->curAlpha, 0);
}

// A screen that comes straight back (its switch found no screen to go to) shows its elements
// before their hide has begun: the show must win.
TEST_F(ItemAnimatorTest, AShowCancelsAHideThatHasNotBegun) {
    ItemAnimator* a = Element(UI_AnimationType::Scale);
    a->showTime = 0.2f;
    a->gameObject()->transform().localScale = {0, 0, 0};
    a->ShowAnimations();
    Run(0.5);
    a->HideAnimations(0);
    // No frame runs between the hide and this show, so the hide is still pending even with a zero
    // delay. The second of running that follows would let a surviving hide shrink the item to 0.
    a->ShowAnimations();
    Run(1);
    EXPECT_TRUE(a->animationStatus);
    EXPECT_FLOAT_EQ(a->gameObject()->transform().localScale.x, 1);
}

TEST_F(ItemAnimatorTest, MovementAndScaleFollowTheirCurves) {
    ItemAnimator* move = Element(UI_AnimationType::Movement);
    move->startPos = {0, -400, 0};
    move->endPos = {0, 0, 0};
    move->showTweenType = EaseType::OutQuart;
    move->gameObject()->transform().localPosition = move->startPos;
    move->ShowAnimations();
    Run(0.25); // half of 0.5 s: out-quart gives 1 - 0.5^4
    // The curve leaves 0.5^4 = 0.0625 of the way to go, which puts y at about -25 on its path from
    // -400 to 0.
    EXPECT_NEAR(move->gameObject()->transform().localPosition.y, -400 * 0.0625f, 2);
    Run(0.3);
    EXPECT_FLOAT_EQ(move->gameObject()->transform().localPosition.y, 0);

    ItemAnimator* scale = Element(UI_AnimationType::Scale);
    scale->startDelay = 0.2f;
    scale->gameObject()->transform().localScale = {0, 0, 0};
    scale->ShowAnimations();
    // 0.15 s is still inside the 0.2 s start delay, so the scale has not moved; the next run ends
    // at 0.75 s, after delay and growth.
    Run(0.15);
    EXPECT_FLOAT_EQ(scale->gameObject()->transform().localScale.x, 0);
    Run(0.6);
    EXPECT_FLOAT_EQ(scale->gameObject()->transform().localScale.x, 1);
    scale->HideAnimationsIntant();
    EXPECT_FLOAT_EQ(scale->gameObject()->transform().localScale.x, 0);
}

TEST_F(ItemAnimatorTest, HideDoesNothingUnderAnInactiveChildOrParent) {
    ItemAnimator* a = Element(UI_AnimationType::Alpha);
    GameObject* child = GameObject::Create("Child", a->gameObject());
    a->ShowAnimations();
    Run(1);
    child->SetActive(false);
    a->HideAnimations(0);
    Run(1);
    EXPECT_TRUE(a->animationStatus);
    EXPECT_FLOAT_EQ(group->alpha, 1);

    GameObject* parent = GameObject::Create("Parent");
    ItemAnimator* inner = Element(UI_AnimationType::Alpha, parent);
    inner->ShowAnimations();
    parent->SetActive(false);
    inner->HideAnimations(0);
    // The parent is active again before time passes, so an unchanged status shows that the hide
    // was refused when it was called, not merely held up.
    parent->SetActive(true);
    Run(1);
    EXPECT_TRUE(inner->animationStatus);
}

TEST_F(ItemAnimatorTest, ShowOnAnInactiveItemDoesNothing) {
    ItemAnimator* a = Element(UI_AnimationType::Alpha);
    a->gameObject()->SetActive(false);
    a->ShowAnimations();
    // Reactivating the item must not replay the earlier show: the call is dropped, not queued.
    a->gameObject()->SetActive(true);
    Run(1);
    EXPECT_FALSE(a->animationStatus);
    EXPECT_FLOAT_EQ(a->curAlpha, 0);
}

TEST_F(ItemAnimatorTest, ScaleAndFadeScalesInFadesOutAndIgnoresInstantSteps) {
    ItemAnimator* a = Element(UI_AnimationType::ScaleAndFade);
    a->gameObject()->transform().localScale = {0, 0, 0};
    // Start leaves curAlpha at 0 and this type's show only scales, so both alpha values are raised
    // by hand to give the later fade something to lower.
    a->curAlpha = 1;
    group->alpha = 1;
    a->ShowAnimationsInstant();
    a->HideAnimationsIntant();
    EXPECT_FLOAT_EQ(a->gameObject()->transform().localScale.x, 0);
    EXPECT_FLOAT_EQ(group->alpha, 1);

    a->ShowAnimations();
    Run(0.55);
    EXPECT_FLOAT_EQ(a->gameObject()->transform().localScale.x, 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    a->HideAnimations(0);
    Run(0.45);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(a->gameObject()->transform().localScale.x, 1);
    EXPECT_TRUE(group->interactable); // the hide fade leaves the flags alone
}

TEST_F(ItemAnimatorTest, ImageAlphaKeepsTheRecordedColour) {
    auto* o = GameObject::Create("Picture");
    auto* img = o->AddComponent<engine::ui::Image>();
    img->color = {1, 0.5f, 0.25f, 1};
    auto* a = o->AddComponent<ItemAnimator>();
    a->animationType = UI_AnimationType::Alpha;
    runner().Step();
    // The alpha callback is called directly, without a tween; red, green and blue must come from
    // the colour the image had at Start.
    a->OnCanvasAlphaUpdate(0.4f);
    EXPECT_EQ(img->color, (engine::Color{1, 0.5f, 0.25f, 0.4f}));
}

TEST_F(ItemAnimatorTest, ScaleAndHideShrinksWhileStillGrowing) {
    auto* o = GameObject::Create("Flag");
    o->transform().localScale = {0, 0, 0};
    auto* anim = o->AddComponent<AnimatedObject>();
    anim->ScaleAndHide(0.2f);
    Run(0.2);
    const float peak = o->transform().localScale.x;
    // The shrink is due 0.2 s after the call, so this reading catches the growth part way. The
    // next reading, 0.1 s later, must already be lower, which shows that the shrink took over from
    // the unfinished growth.
    EXPECT_GT(peak, 0.5f);
    EXPECT_LT(peak, 1.0f); // the growth is still running
    Run(0.1);
    EXPECT_LT(o->transform().localScale.x, peak);
    Run(0.6);
    EXPECT_FLOAT_EQ(o->transform().localScale.x, 0);

    anim->ShowInstant();
    EXPECT_EQ(o->transform().localScale, (Vector3{1, 1, 1}));
    anim->Hide(EaseType::OutQuart, 0.5f, 0);
    Run(0.55);
    EXPECT_FLOAT_EQ(o->transform().localScale.y, 0);
}

TEST(EaseTypeTest, RectangleTweensTreatNotUsedAsOutQuart) {
    EXPECT_EQ(RectTweenEase(EaseType::NotUsed), EaseType::OutQuart);
    EXPECT_EQ(RectTweenEase(EaseType::InOutBack), EaseType::InOutBack);
}

} // namespace
