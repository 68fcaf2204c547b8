// Ease curves against their closed forms, and tweens driven by the stepped clock.
#include "engine/tween/Tween.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Checks ease curves at single points against known values, then runs whole tweens on a runner
// whose frame length is fixed. Because each Step advances the clock by a known amount, a test can
// predict the value of every frame and the frame on which a tween ends. The tween tests create the
// runner first, start tweens on an object, step, and then compare what the callbacks captured.
// They also cover cancelling, looping, restarting from a callback and losing the owner.
struct CurvePoint {
    EaseType ease;
    float t;
    double expected;
};
// "InQuad_50": the curve and the percentage of the way along it.
std::string PointName(const CurvePoint& p) {
    // The name becomes part of the test's name, so curve and percentage together must be unique:
    // the two InOutQuad points give InOutQuad_25 and InOutQuad_75. The cast drops any fraction, so
    // two points of one curve less than a percent apart could collide.
    return std::string(EaseName(p.ease)) + "_" + std::to_string(static_cast<int>(p.t * 100));
}
// GoogleTest finds this overload by argument type and prints the readable name in place of the
// struct's raw bytes.
void PrintTo(const CurvePoint& p, std::ostream* os) {
    *os << PointName(p);
}

// Values worked out by hand from the textbook curves.
const CurvePoint kPoints[] = {
    {EaseType::Linear, 0.3f, 0.3},
    {EaseType::InQuad, 0.5f, 0.25},
    {EaseType::OutQuad, 0.5f, 0.75},
    {EaseType::InOutQuad, 0.25f, 0.125},
    {EaseType::InOutQuad, 0.75f, 0.875},
    {EaseType::InCubic, 0.5f, 0.125},
    {EaseType::OutCubic, 0.5f, 0.875},
    {EaseType::InOutCubic, 0.25f, 0.0625},
    {EaseType::InQuart, 0.5f, 0.0625},
    {EaseType::OutQuart, 0.5f, 0.9375},
    {EaseType::InOutQuart, 0.25f, 0.03125},
    {EaseType::InQuint, 0.5f, 0.03125},
    {EaseType::OutQuint, 0.5f, 0.96875},
    {EaseType::InOutQuint, 0.75f, 0.984375},
    {EaseType::InSine, 0.5f, 1 - std::cos(M_PI / 4)},
    {EaseType::OutSine, 0.5f, std::sin(M_PI / 4)},
    {EaseType::InOutSine, 0.25f, (1 - std::cos(M_PI / 4)) / 2},
    {EaseType::InExpo, 0.5f, 0.03125},
    {EaseType::OutExpo, 0.5f, 0.96875},
    {EaseType::InOutExpo, 0.25f, 0.015625},
    {EaseType::InCirc, 0.5f, 1 - std::sqrt(0.75)},
    {EaseType::OutCirc, 0.5f, std::sqrt(0.75)},
    {EaseType::InOutCirc, 0.25f, (1 - std::sqrt(0.75)) / 2},
    {EaseType::OutBounce, 0.5f, 0.765625},
    {EaseType::InBounce, 0.5f, 0.234375},
    {EaseType::InOutBounce, 0.25f, 0.1171875},
    {EaseType::InBack, 0.5f, -0.0876975},
    {EaseType::OutBack, 0.5f, 1.0876975},
    {EaseType::InOutBack, 0.5f, 0.5},
    {EaseType::OutElastic, 0.5f, 1.015625},
    {EaseType::InElastic, 0.5f, -0.015625},
    {EaseType::InOutElastic, 0.5f, 0.5},
};

class CurveTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(CurveTest, MatchesClosedForm) {
    const auto& p = GetParam();
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5) << EaseName(p.ease) << " at " << p.t;
}

INSTANTIATE_TEST_SUITE_P(Eases, CurveTest, ::testing::ValuesIn(kPoints),
                         [](const auto& info) { return PointName(info.param); });

TEST(CurveTest, EveryCurveStartsAtZeroEndsAtOneAndClamps) {
    // The loop relies on Linear being the first and InOutElastic the last enumerator, with no gaps
    // between them. A curve added after InOutElastic is not covered until the bound moves.
    for (int e = static_cast<int>(EaseType::Linear); e <= static_cast<int>(EaseType::InOutElastic);
         ++e) {
        auto ease = static_cast<EaseType>(e);
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-6) << EaseName(ease);
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-6) << EaseName(ease);
        // Exact equality is meant here: an input outside 0 to 1 has to give the very same result
        // as the nearest end, not one merely close to it.
        EXPECT_EQ(Evaluate(ease, -1), Evaluate(ease, 0)) << EaseName(ease);
        EXPECT_EQ(Evaluate(ease, 2), Evaluate(ease, 1)) << EaseName(ease);
    }
}

TEST(TweenTest, ValueTweenFollowsItsCurveFrameByFrame) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    GameObject* o = GameObject::Create("o");
    std::vector<float> values;
    int completed = 0;
    Tween::Value(o, 0, 100, 1.0f)
        .SetEase(EaseType::OutQuad)
        .OnUpdate([&](float v) { values.push_back(v); })
        .OnComplete([&] { ++completed; });
    // Ten frames of 0.1 s fill the one second duration; the two extra frames show that a finished
    // tween sends no more updates and completes once.
    runner.StepFrames(12);
    // This has to be an ASSERT, since the loop below indexes ten elements.
    ASSERT_EQ(values.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // The first update already lies one frame in: at t = 0.1 the curve gives 100 * (1 - 0.9 *
        // 0.9) = 19.
        double t = (i + 1) * 0.1;
        EXPECT_NEAR(values[i], 100 * (1 - (1 - t) * (1 - t)), 1e-3) << "frame " << i;
    }
    EXPECT_FLOAT_EQ(values.back(), 100);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Tween::IsTweening(o));
}

TEST(TweenTest, DelayThenStartFromCurrentValue) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    GameObject* o = GameObject::Create("o");
    Tween::Scale(o, {2, 2, 2}, 0.5f).SetDelay(0.3f);
    // The tween must read its start value when the delay runs out. Three frames use up the 0.3 s
    // delay and leave this scale untouched; five more cover the 0.5 s duration.
    o->transform().localScale = {0.5f, 0.5f, 0.5f}; // changed before the delay ends
    runner.StepFrames(3);
    EXPECT_EQ(o->transform().localScale, (Vector3{0.5f, 0.5f, 0.5f}));
    runner.StepFrames(5);
    EXPECT_EQ(o->transform().localScale, (Vector3{2, 2, 2}));
}

TEST(TweenTest, MoveAndVectorTweens) {
    HeadlessRunner runner({.frameSeconds = 0.25});
    GameObject* o = GameObject::Create("o");
    o->transform().localPosition = {10, 0, 0};
    Tween::Move(o, {20, 40, 0}, 1.0f);
    Vector3 seen;
    Tween::Vector(o, {0, 0, 0}, {-1100, 0, 0}, 0.5f, [&](Vector3 v) { seen = v; });
    // After 0.25 s the move is a quarter done, giving 10 + 10 / 4 = 12.5 and 40 / 4 = 10, while
    // the shorter vector tween is halfway at -550.
    runner.Step();
    EXPECT_EQ(o->transform().localPosition, (Vector3{12.5f, 10, 0}));
    EXPECT_EQ(seen, (Vector3{-550, 0, 0}));
    // The vector tween ends on the second frame, so `seen` must hold its end value through the
    // frames that follow.
    runner.StepFrames(3);
    EXPECT_EQ(o->transform().localPosition, (Vector3{20, 40, 0}));
    EXPECT_EQ(seen, (Vector3{-1100, 0, 0}));
}

TEST(TweenTest, RealTimeTweenIgnoresTimeScale) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    GameObject* o = GameObject::Create("o");
    float game = 0, real = 0;
    Tween::Value(o, 0, 1, 1.0f).OnUpdate([&](float v) { game = v; });
    Tween::Value(o, 0, 1, 1.0f).SetIgnoreTimeScale().OnUpdate([&](float v) { real = v; });
    // With the scale at zero, game time stands still, yet five frames of 0.1 s still bring the
    // unscaled tween to 0.5.
    Time::SetTimeScale(0);
    runner.StepFrames(5);
    EXPECT_FLOAT_EQ(game, 0);
    EXPECT_NEAR(real, 0.5f, 1e-5);
}

TEST(TweenTest, CancelPerObjectAndPerKind) {
    HeadlessRunner runner;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    bool aValueDone = false, aScaleDone = false, bDone = false;
    Tween::Value(a, 0, 1, 0.1f).OnComplete([&] { aValueDone = true; });
    Tween::Scale(a, {2, 2, 2}, 0.1f).OnComplete([&] { aScaleDone = true; });
    Tween::Value(b, 0, 1, 0.1f).OnComplete([&] { bDone = true; });
    // Only the Value tween of `a` may stop; its Scale tween and the Value tween of `b` check that
    // both the object and the kind are matched.
    Tween::Cancel(a, TweenKind::Value);
    runner.RunFor(0.5);
    EXPECT_FALSE(aValueDone) << "a cancelled tween never completes";
    EXPECT_TRUE(aScaleDone);
    EXPECT_TRUE(bDone);

    auto id = Tween::Value(b, 0, 1, 1.0f).id();
    EXPECT_TRUE(Tween::IsRunning(id));
    // Without a kind, Cancel takes the object's Value tween too, and the id stops counting as
    // running at once, with no Step between.
    Tween::Cancel(b);
    EXPECT_FALSE(Tween::IsRunning(id));
}

TEST(TweenTest, ContinuesAfterReplacingItselfInACallback) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    GameObject* o = GameObject::Create("o");
    int rounds = 0;
    // The function captures itself by reference in order to hand itself on, so the variable has to
    // stay alive while the tweens run. Completions 1 and 2 each start another tween from within
    // the callback; completion 3 starts none.
    std::function<void()> again = [&] {
        if (++rounds < 3) Tween::Value(o, 0, 1, 0.1f).OnComplete(again);
    };
    Tween::Value(o, 0, 1, 0.1f).OnComplete(again);
    runner.StepFrames(10);
    EXPECT_EQ(rounds, 3);
}

TEST(TweenTest, PingPongLoops) {
    HeadlessRunner runner({.frameSeconds = 0.5});
    GameObject* o = GameObject::Create("o");
    std::vector<float> v;
    int completed = 0;
    Tween::Value(o, 0, 10, 1.0f)
        .SetLoops(2, LoopType::PingPong)
        .OnUpdate([&](float x) { v.push_back(x); })
        .OnComplete([&] { ++completed; });
    // Each leg lasts two frames: 5, 10 forward, 5, 0 back, 5, 10 forward again. Two loops
    // therefore mean two legs after the first, and the last two of the eight frames add nothing.
    runner.StepFrames(8);
    EXPECT_EQ(v, (std::vector<float>{5, 10, 5, 0, 5, 10}));
    EXPECT_EQ(completed, 1);
}

TEST(TweenTest, CustomCurve) {
    HeadlessRunner runner({.frameSeconds = 0.5});
    GameObject* o = GameObject::Create("o");
    // Starting at -1 tells an update that delivered 0 apart from no update at all.
    float last = -1;
    Tween::Value(o, 0, 1, 1.0f)
        .SetCurve([](float t) { return t < 0.75f ? 0.0f : 1.0f; })
        .OnUpdate([&](float x) { last = x; });
    runner.Step();
    EXPECT_EQ(last, 0);
    runner.Step();
    EXPECT_EQ(last, 1);
}

TEST(TweenTest, DestroyedOwnerEndsItsTweensSilently) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("o");
    bool completed = false;
    int updates = 0;
    Tween::Value(o, 0, 1, 1.0f).OnUpdate([&](float) { ++updates; }).OnComplete([&] {
        completed = true;
    });
    runner.Step();
    GameObject::Destroy(o);
    // The count is read only after this step, so an update during the frame that handles the
    // destruction does not fail the test.
    runner.Step();
    const int before = updates;
    runner.RunFor(2);
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(completed);
    // The tween must also leave the loop's list, not just fall silent.
    EXPECT_EQ(runner.loop().tweens().count(), 0u);
}

TEST(TweenTest, ZeroDurationCompletesOnFirstFrame) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("o");
    float v = 0;
    // With no duration there is no fraction to work out, so the first step has to deliver the end
    // value 7 directly.
    Tween::Value(o, 0, 7, 0).OnUpdate([&](float x) { v = x; });
    runner.Step();
    EXPECT_EQ(v, 7);
}

} // namespace
