// When the loop needs its next frame, and how a runner rests when it needs none: the due times of
// named steps and waits, what asks for every frame, what is only a poll, and what wakes a rest.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/tasks/TaskPool.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

using namespace engine;

namespace {

struct Actor : Behaviour {
    int rings = 0;
    bool flag = false;
    void Awake() override {
        Handle(MessageName("Ring"), [this] { ++rings; });
    }
    Sequence WaitGame(float s) { co_await Wait(s); }
    Sequence WaitReal(float s) { co_await WaitRealtime(s); }
    Sequence EveryFrame() {
        for (;;) co_await NextFrame();
    }
    Sequence Until() {
        co_await WaitUntil([this] { return flag; });
    }
};

class FrameRestTest : public ::testing::Test {
public:
    HeadlessRunner runner;
    Actor* actor = GameObject::Create("Actor")->AddComponent<Actor>();

protected:
    // What the loop asks for once the frames that settle what was just set up have run.
    std::optional<double> Settled() {
        for (int i = 0; i < 4; ++i) {
            const std::optional<double> next = runner.loop().NextFrameIn();
            if (!next || *next > 0) return next;
            runner.Step();
        }
        return runner.loop().NextFrameIn();
    }
};

struct DemandCase {
    const char* what;
    std::function<void(FrameRestTest&, Actor&)> setUp;
    std::optional<double> expected; // seconds from the settled frame; none: an event only
};

class WhatTheLoopAsksFor : public FrameRestTest,
                           public ::testing::WithParamInterface<DemandCase> {};

TEST_P(WhatTheLoopAsksFor, AfterSettling) {
    GetParam().setUp(*this, *actor);
    const double setUpAt = runner.world().clock().unscaledTime();
    const std::optional<double> next = Settled();
    const double settling = runner.world().clock().unscaledTime() - setUpAt;
    const std::optional<double> expected = GetParam().expected;
    ASSERT_EQ(next.has_value(), expected.has_value()) << GetParam().what;
    if (!expected) return;
    if (*expected == 0)
        EXPECT_EQ(*next, 0) << GetParam().what;
    else
        EXPECT_NEAR(*next, *expected - settling, 1e-6) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    FrameRestTest, WhatTheLoopAsksFor,
    ::testing::Values(
        DemandCase{"nothing at all", [](FrameRestTest&, Actor&) {}, std::nullopt},
        DemandCase{"a named step",
                   [](FrameRestTest&, Actor& a) { a.Invoke(MessageName("Ring"), 2.5f); }, 2.5},
        DemandCase{"a named step at half speed",
                   [](FrameRestTest& t, Actor& a) {
                       t.runner.world().clock().SetTimeScale(0.5f);
                       a.Invoke(MessageName("Ring"), 2);
                   },
                   4.0},
        DemandCase{"a named step with time stopped",
                   [](FrameRestTest& t, Actor& a) {
                       t.runner.world().clock().SetTimeScale(0);
                       a.Invoke(MessageName("Ring"), 2);
                   },
                   std::nullopt},
        DemandCase{"a timed wait",
                   [](FrameRestTest&, Actor& a) { a.StartSequence(a.WaitGame(1.5f)); }, 1.5},
        DemandCase{"a real-time wait",
                   [](FrameRestTest&, Actor& a) { a.StartSequence(a.WaitReal(0.75f)); }, 0.75},
        DemandCase{
            "a delayed destruction",
            [](FrameRestTest&, Actor&) { GameObject::Destroy(GameObject::Create("Gone"), 3); },
            3.0},
        DemandCase{"a sequence waiting each frame",
                   [](FrameRestTest&, Actor& a) { a.StartSequence(a.EveryFrame()); }, 0.0},
        DemandCase{"a sequence waiting on a condition (a poll)",
                   [](FrameRestTest&, Actor& a) { a.StartSequence(a.Until()); }, std::nullopt},
        DemandCase{"a tween",
                   [](FrameRestTest&, Actor& a) { Tween::Value(a.gameObject(), 0, 1, 5); }, 0.0},
        DemandCase{"a behaviour that wants frames",
                   [](FrameRestTest&, Actor& a) { a.WantFrames(true); }, 0.0},
        DemandCase{"a disabled behaviour that wants frames",
                   [](FrameRestTest&, Actor& a) {
                       a.WantFrames(true);
                       a.SetEnabled(false);
                   },
                   std::nullopt},
        DemandCase{"a system's due time and a named step: the earlier",
                   [](FrameRestTest& t, Actor& a) {
                       a.Invoke(MessageName("Ring"), 4);
                       World& w = t.runner.world();
                       t.runner.loop().AddDemand(
                           [&w] { return std::optional<double>(1.25 - w.clock().unscaledTime()); });
                   },
                   1.25}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST_F(FrameRestTest, AFrameSomethingAskedForIsFollowedByOneMoreThenTheLoopRests) {
    actor->StartSequence(actor->Until());
    ASSERT_FALSE(Settled());
    // A poll sees a change made late in a frame in the one frame more.
    actor->flag = true;
    runner.loop().AddHook(FrameLoop::Hook::EndOfFrame, [] {});
    runner.Step();
    EXPECT_EQ(runner.loop().NextFrameIn(), 0.0);
    runner.Step();
    EXPECT_EQ(runner.world().sequenceCount(), 0u);
    EXPECT_FALSE(runner.loop().NextFrameIn());
}

TEST_F(FrameRestTest, ARestLastsUntilTheDueStepWhichComesOnTimeDespiteTheFrameCap) {
    // As on the desktop: a long frame counts a third of a second in game time, a rest in full.
    runner.world().clock().SetMaximumDeltaTime(1.0 / 3.0);
    actor->Invoke(MessageName("Ring"), 5);
    double rested = 0;
    int turns = 0;
    while (actor->rings == 0 && turns < 10) {
        rested += runner.StepResting().rested;
        ++turns;
    }
    EXPECT_EQ(actor->rings, 1);
    EXPECT_LE(turns, 3); // the settling frame, the rest, and nothing more
    EXPECT_NEAR(runner.world().clock().time(), 5.0, 1e-6);
    EXPECT_GT(rested, 4.9);
}

TEST_F(FrameRestTest, ATweenRunsFrameByFrameAndTheLoopRestsWhenItEnds) {
    float value = 0;
    Tween::Value(actor->gameObject(), 0, 1, 0.5f).OnUpdate([&](float v) { value = v; });
    int frames = 0;
    while (runner.StepResting(60, 0).rested == 0 && frames < 100) ++frames;
    EXPECT_EQ(value, 1.0f);
    EXPECT_GE(frames, 30); // half a second of frames at 60 a second
    EXPECT_LE(frames, 33); // the tween's frames, the one after, no more
}

TEST_F(FrameRestTest, AWorkersResultWakesARestingLoop) {
    ASSERT_FALSE(Settled());
    bool delivered = false;
    Tasks::Run([] { return 42; }, [&](int v) { delivered = v == 42; });
    for (int turn = 0; turn < 3 && !delivered; ++turn) {
        // Nothing is due: only the result can end the rest, long before the minute allowed.
        const HeadlessRunner::Turn t = runner.StepResting(60, 30);
        EXPECT_EQ(t.rested, 0);
    }
    EXPECT_TRUE(delivered);
}

TEST_F(FrameRestTest, AWakeFromAnotherThreadIsNotLostWhenItComesBeforeTheWait) {
    int handled = 0;
    runner.loop().SetWakeHandler([&] { ++handled; });
    EXPECT_FALSE(runner.loop().WaitForWake(0));
    std::thread other([&] { runner.loop().Wake(); });
    EXPECT_TRUE(runner.loop().WaitForWake(30));
    other.join();
    EXPECT_EQ(handled, 1);
    runner.loop().SetWakeHandler(nullptr);
    // A frame clears it: a wake is for the frame after it.
    runner.loop().Wake();
    runner.Step();
    EXPECT_FALSE(runner.loop().WaitForWake(0));
}

} // namespace
