// Timed sequences: waits, nesting, stopping, ownership.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace engine;

namespace {

// Runs coroutine sequences under a headless frame loop and checks what they have logged after a
// known number of steps. Owner supplies coroutines and the log they share; a test passes one to
// StartSequence, steps the runner and compares the lines that Take hands back. The runner is made
// first in each test, before the objects, and tests that count on time fix the frame at 0.1 s.
// Handles from StartSequence show whether a sequence still runs, even after it has ended.
struct Owner : Behaviour {
    std::vector<std::string> log;
    bool flag = false;
    // Leaves the log empty, so a call whose result is dropped just discards the lines so far.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    Sequence Waits() {
        log.push_back("begin");
        co_await Wait(0.25f);
        log.push_back("game");
        co_await WaitRealtime(0.25f);
        log.push_back("real");
        co_await NextFrame();
        log.push_back("frame");
        // The flag is read through this, so a test can end the wait from outside.
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    // The name is taken by value: the coroutine frame keeps its own copy, while a reference to a
    // temporary made from "x" would dangle once StartSequence has returned.
    Sequence Inner(std::string name) {
        log.push_back(name + ".in");
        co_await Wait(0.1f);
        log.push_back(name + ".out");
    }
    Sequence Outer() {
        log.push_back("outer.in");
        co_await Inner("a");
        co_await Inner("b");
        log.push_back("outer.out");
    }
    // Ends only from outside. It logs one tick when started and one for each frame it is resumed
    // in.
    Sequence Forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
    Sequence Throws() {
        // Puts the throw into a later frame instead of the StartSequence call.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Sequence ThrowingChild() {
        co_await Throws();
        // Reached only if the child's exception failed to end its parent.
        log.push_back("after child");
    }
    Sequence WaitsForOther(SequenceHandle other) {
        co_await WaitFor(other);
        log.push_back("other ended");
    }
    Sequence DeactivatesItself() {
        log.push_back("start");
        gameObject()->SetActive(false);
        log.push_back("still running until it waits");
        co_await NextFrame();
        log.push_back("never");
    }
};

using Lines = std::vector<std::string>;

// The second wait counts from where the first ended: it starts at 0.3, so three more frames bring
// it to 0.6, past 0.55.
TEST(SequenceTest, EachWaitKind) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    auto h = o->StartSequence(o->Waits());
    EXPECT_EQ(o->Take(), (Lines{"begin"})) << "runs at once up to its first wait";
    runner.StepFrames(2);
    // Two frames make 0.2, still short of 0.25.
    EXPECT_TRUE(o->Take().empty());
    runner.Step(); // t = 0.3
    EXPECT_EQ(o->Take(), (Lines{"game"}));
    runner.StepFrames(3);
    EXPECT_EQ(o->Take(), (Lines{"real"}));
    runner.Step();
    EXPECT_EQ(o->Take(), (Lines{"frame"}));
    runner.StepFrames(3);
    EXPECT_TRUE(o->Take().empty());
    o->flag = true;
    // Setting the flag resumes nothing by itself; the condition is looked at in the next step.
    EXPECT_TRUE(h.running());
    runner.Step();
    EXPECT_EQ(o->Take(), (Lines{"until"}));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(runner.world().sequenceCount(), 0u);
}

TEST(SequenceTest, RealtimeWaitIgnoresTimeScale) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    Time::SetTimeScale(0);
    // The owner comes in as a parameter, which is copied into the coroutine frame. A capture would
    // live in the lambda object, which is gone after this statement while the sequence still
    // waits.
    o->StartSequence([](Owner* self) -> Sequence {
        co_await WaitRealtime(0.2f);
        self->log.push_back("real");
        co_await Wait(0.1f);
        self->log.push_back("game");
    }(o));
    runner.StepFrames(3);
    EXPECT_EQ(o->Take(), (Lines{"real"}));
    runner.StepFrames(10);
    EXPECT_TRUE(o->Take().empty()) << "game time is frozen";
}

TEST(SequenceTest, NestedSequencesRunInline) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    o->StartSequence(o->Outer());
    EXPECT_EQ(o->Take(), (Lines{"outer.in", "a.in"}));
    runner.Step();
    // One step both ends the first child and starts the second, so no frame is lost between them.
    // The wait of b starts here and ends one 0.1 s frame later.
    EXPECT_EQ(o->Take(), (Lines{"a.out", "b.in"}));
    runner.Step();
    EXPECT_EQ(o->Take(), (Lines{"b.out", "outer.out"}));
}

TEST(SequenceTest, ZeroWaitStillYieldsAFrame) {
    HeadlessRunner runner;
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    o->StartSequence([](Owner* self) -> Sequence {
        co_await Wait(0);
        self->log.push_back("after");
    }(o));
    EXPECT_TRUE(o->Take().empty());
    runner.Step();
    EXPECT_EQ(o->Take(), (Lines{"after"}));
}

TEST(SequenceTest, StopOneAndStopAll) {
    HeadlessRunner runner;
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    auto a = o->StartSequence(o->Forever());
    auto b = o->StartSequence(o->Forever());
    // Drops the two ticks logged at the start, so the next count covers one frame only.
    o->Take();
    runner.Step();
    EXPECT_EQ(o->Take().size(), 2u);
    o->StopSequence(a);
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    runner.Step();
    EXPECT_EQ(o->Take().size(), 1u);
    o->StopAllSequences();
    runner.Step();
    EXPECT_TRUE(o->Take().empty());
    EXPECT_FALSE(b.running());
}

TEST(SequenceTest, StopsWhenOwnerDeactivatedNotWhenDisabled) {
    HeadlessRunner runner;
    GameObject* parent = GameObject::Create("p");
    auto* o = GameObject::Create("o", parent)->AddComponent<Owner>();
    auto h = o->StartSequence(o->Forever());
    o->SetEnabled(false);
    runner.Step();
    EXPECT_TRUE(h.running()) << "disabling the behaviour does not stop its sequences";
    parent->SetActive(false);
    // Checked without a step in between: deactivating the parent stops the child's sequence at
    // once.
    EXPECT_FALSE(h.running());
    o->Take();
    parent->SetActive(true);
    runner.Step();
    EXPECT_TRUE(o->Take().empty()) << "a stopped sequence does not come back";
}

TEST(SequenceTest, StopsWhenOwnerDestroyed) {
    HeadlessRunner runner;
    GameObject* g = GameObject::Create("o");
    auto* o = g->AddComponent<Owner>();
    auto h = o->StartSequence(o->Forever());
    GameObject::Destroy(g);
    // The object and o must not be used from here on; only the handle and the world are asked.
    runner.Step();
    EXPECT_FALSE(h.running());
    runner.StepFrames(2);
    EXPECT_EQ(runner.world().sequenceCount(), 0u);
}

TEST(SequenceTest, DeactivatingItsOwnObjectEndsItAtTheNextWait) {
    HeadlessRunner runner;
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    auto h = o->StartSequence(o->DeactivatesItself());
    EXPECT_EQ(o->Take(), (Lines{"start", "still running until it waits"}));
    // No frame has run yet, so the sequence ended on reaching its first wait, inside
    // StartSequence.
    EXPECT_FALSE(h.running());
    // Active again, so the silence that follows can't be put down to an inactive object.
    o->gameObject()->SetActive(true);
    runner.StepFrames(2);
    EXPECT_TRUE(o->Take().empty());
}

TEST(SequenceTest, CannotStartOnInactiveObject) {
    HeadlessRunner runner;
    GameObject* g = GameObject::Create("hidden");
    auto* o = g->AddComponent<Owner>();
    g->SetActive(false);
    LogCapture log;
    auto h = o->StartSequence(o->Forever());
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(log.Contains("inactive"));
    // Forever logs before its first wait, so an empty log shows that the body was not even
    // entered.
    EXPECT_TRUE(o->Take().empty());
}

TEST(SequenceTest, WaitForAnotherSequence) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    auto inner = o->StartSequence(o->Inner("x"));
    o->StartSequence(o->WaitsForOther(inner));
    o->Take();
    runner.Step();
    // Sequences resume in start order, so the waiter sees the end in the same frame.
    EXPECT_EQ(o->Take(), (Lines{"x.out", "other ended"}));
}

TEST(SequenceTest, ExceptionEndsTheWholeSequenceWithALogLine) {
    HeadlessRunner runner;
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    LogCapture log;
    auto h = o->StartSequence(o->ThrowingChild());
    runner.Step();
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(o->Take().empty()) << "the parent does not go on after a failed child";
}

TEST(SequenceTest, HundredsOfSequencesInStartOrder) {
    HeadlessRunner runner;
    auto* o = GameObject::Create("o")->AddComponent<Owner>();
    for (int i = 0; i < 300; ++i)
        o->StartSequence([](Owner* self, int i) -> Sequence {
            co_await NextFrame();
            self->log.push_back(std::to_string(i));
        }(o, i));
    runner.Step();
    auto lines = o->Take();
    // Must stop the test on failure, because the loop below indexes up to 299.
    ASSERT_EQ(lines.size(), 300u);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(lines[i], std::to_string(i));
}

} // namespace
