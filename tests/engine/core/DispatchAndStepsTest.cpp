// Named-handler dispatch and named scheduled steps.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Records what reaches its handlers so tests can compare it. They are registered in Awake, which
// has run by the time AddComponent returns, as the tests send messages straight away.
class Target : public Behaviour {
    ENGINE_COMPONENT(Target)
public:
    void Awake() override {
        Handle(MessageName("onBack"), [this] { ++backs; });
        Handle<int>(MessageName("onAnswer"), [this](int code) { answers.push_back(code); });
        Handle<std::string>(MessageName("onText"),
                            [this](const std::string& t) { texts.push_back(t); });
        // Stores the game time of each call, so the scheduling tests can check when a step ran as
        // well as how often.
        Handle(MessageName("Tick"), [this] { ticks.push_back(Time::time()); });
    }
    int backs = 0;
    std::vector<int> answers;
    std::vector<std::string> texts;
    std::vector<double> ticks;
};

TEST(DispatchTest, RunsHandlersByNameWithAtMostOneArgument) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("box");
    auto* t = o->AddComponent<Target>();
    EXPECT_TRUE(o->SendMessage(MessageName("onBack")));
    EXPECT_TRUE(o->SendMessage(MessageName("onAnswer"), Arg(2)));
    EXPECT_TRUE(o->SendMessage(MessageName("onAnswer"), Arg(3.0f))) << "numbers convert";
    EXPECT_TRUE(o->SendMessage(MessageName("onText"), Arg(std::string("hi"))));
    // The extra 7 is dropped and the handler still runs, which makes backs 2 together with the
    // first send.
    EXPECT_TRUE(o->SendMessage(MessageName("onBack"), Arg(7)))
        << "a handler without a parameter ignores one";
    EXPECT_EQ(t->backs, 2);
    EXPECT_EQ(t->answers, (std::vector<int>{2, 3}));
    EXPECT_EQ(t->texts, (std::vector<std::string>{"hi"}));
}

TEST(DispatchTest, MissingHandlerIsIgnoredOrReportedPerCall) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("box");
    o->AddComponent<Target>();
    LogCapture log;
    // By default a missing handler shows only in the false result; with RequireReceiver the result
    // is the same but the name is logged too.
    EXPECT_FALSE(o->SendMessage(MessageName("onNothing")));
    EXPECT_TRUE(log.Records().empty());
    EXPECT_FALSE(o->SendMessage(MessageName("onNothing"), nullptr, SendOptions::RequireReceiver));
    EXPECT_TRUE(log.Contains("onNothing"));
}

TEST(DispatchTest, WrongArgumentIsReportedAndNotRun) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("box");
    auto* t = o->AddComponent<Target>();
    LogCapture log;
    // Leaving out the argument counts as a mismatch just as the wrong type does, so both calls are
    // reported and the log count is 2.
    EXPECT_FALSE(o->SendMessage(MessageName("onAnswer")));
    EXPECT_FALSE(o->SendMessage(MessageName("onAnswer"), Arg(std::string("x"))));
    EXPECT_TRUE(t->answers.empty());
    EXPECT_EQ(log.Count("does not take that argument"), 2u);
}

TEST(DispatchTest, InactiveOrDyingTargetReceivesNothing) {
    HeadlessRunner runner;
    GameObject* o = GameObject::Create("box");
    auto* t = o->AddComponent<Target>();
    o->SetActive(false);
    EXPECT_FALSE(o->SendMessage(MessageName("onBack")));
    // Activated again so that the next refusal can come only from Destroy, not from the object
    // still being inactive.
    o->SetActive(true);
    GameObject::Destroy(o);
    EXPECT_FALSE(o->SendMessage(MessageName("onBack")));
    EXPECT_EQ(t->backs, 0);
}

TEST(NamedStepsTest, InvokeAfterDelayOnGameTime) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* t = GameObject::Create("o")->AddComponent<Target>();
    // Steps run on frames, not between them. With 0.1 s frames a delay of 0.25 is not yet due at
    // 0.2, so it runs on the third frame, at 0.3.
    t->Invoke(MessageName("Tick"), 0.25f);
    EXPECT_TRUE(t->IsInvoking(MessageName("Tick")));
    EXPECT_TRUE(t->IsInvoking());
    runner.StepFrames(2);
    EXPECT_TRUE(t->ticks.empty());
    runner.Step();
    ASSERT_EQ(t->ticks.size(), 1u);
    EXPECT_NEAR(t->ticks[0], 0.3, 1e-9);
    EXPECT_FALSE(t->IsInvoking(MessageName("Tick")));
    // Five more frames show that Invoke is a single run and does not repeat.
    runner.StepFrames(5);
    EXPECT_EQ(t->ticks.size(), 1u);
}

TEST(NamedStepsTest, RepeatingAndCancel) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* t = GameObject::Create("o")->AddComponent<Target>();
    // The first number is the delay to the first run and the second the interval after it.
    t->InvokeRepeating(MessageName("Tick"), 0.1f, 0.2f);
    runner.RunFor(1.0);
    // Due at 0.1, 0.3, 0.5, 0.7, 0.9.
    EXPECT_EQ(t->ticks.size(), 5u);
    t->CancelInvoke(MessageName("Tick"));
    EXPECT_FALSE(t->IsInvoking());
    runner.RunFor(1.0);
    EXPECT_EQ(t->ticks.size(), 5u);
}

TEST(NamedStepsTest, CancelAllLeavesOtherBehavioursAlone) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* a = GameObject::Create("a")->AddComponent<Target>();
    auto* b = GameObject::Create("b")->AddComponent<Target>();
    a->Invoke(MessageName("Tick"), 0.1f);
    a->Invoke(MessageName("onBack"), 0.1f);
    b->Invoke(MessageName("Tick"), 0.1f);
    // Without a name it drops all of this behaviour's steps, here both Tick and onBack. b has a
    // step of the same name, which must survive, so steps are matched by owner as well as by name.
    a->CancelInvoke();
    runner.StepFrames(3);
    EXPECT_TRUE(a->ticks.empty());
    EXPECT_EQ(a->backs, 0);
    EXPECT_EQ(b->ticks.size(), 1u);
}

TEST(NamedStepsTest, RunWhileDisabledStopWithOwner) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    GameObject* o = GameObject::Create("o");
    auto* t = o->AddComponent<Target>();
    t->Invoke(MessageName("Tick"), 0.1f);
    t->SetEnabled(false);
    runner.StepFrames(2);
    EXPECT_EQ(t->ticks.size(), 1u) << "a disabled behaviour's steps still run";

    // Leaves a step pending when its owner is destroyed; the frames that follow go past its due
    // time.
    t->Invoke(MessageName("Tick"), 0.1f);
    GameObject::Destroy(o);
    runner.StepFrames(3); // must not touch the destroyed behaviour
}

TEST(NamedStepsTest, TimeScaleZeroHoldsGameTimeSteps) {
    HeadlessRunner runner({.frameSeconds = 0.1});
    auto* t = GameObject::Create("o")->AddComponent<Target>();
    t->Invoke(MessageName("Tick"), 0.1f);
    // At scale 0 five frames add nothing to game time, so the 0.1 s delay never comes due. The
    // step is held, not lost: it runs once the scale is back at 1.
    Time::SetTimeScale(0);
    runner.StepFrames(5);
    EXPECT_TRUE(t->ticks.empty());
    Time::SetTimeScale(1);
    runner.StepFrames(2);
    EXPECT_EQ(t->ticks.size(), 1u);
}

TEST(NamedStepsTest, MissingHandlerWarns) {
    HeadlessRunner runner;
    auto* t = GameObject::Create("o")->AddComponent<Target>();
    LogCapture log;
    // The warning is expected without stepping a frame, so the name is looked up during Invoke
    // itself. The text carries the component's type name ahead of the handler's.
    t->Invoke(MessageName("NoSuchStep"), 0);
    EXPECT_TRUE(log.Contains("Trying to Invoke method: Target.NoSuchStep couldn't be called."));
}

TEST(TimeTest, ScaledUnscaledAndFrames) {
    HeadlessRunner runner({.frameSeconds = 0.02});
    runner.StepFrames(10);
    EXPECT_EQ(Time::frameCount(), 10u);
    EXPECT_NEAR(Time::time(), 0.2, 1e-9);
    Time::SetTimeScale(0.5f);
    // Ten frames of 0.02 s at half speed add 0.1 to game time, giving 0.3, while unscaled time
    // gains the full 0.2 and reaches 0.4.
    runner.StepFrames(10);
    EXPECT_NEAR(Time::time(), 0.3, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 0.4, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.4, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
}

TEST(TimeTest, LongFrameIsCappedInGameTimeOnly) {
    HeadlessRunner runner;
    // Of the 2 s frame, game time may take at most a third of a second, which is why it stays
    // below 0.5 while unscaled time counts all of it.
    runner.world().clock().SetMaximumDeltaTime(1.0 / 3.0);
    runner.Step(2.0);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-9);
    EXPECT_LT(Time::time(), 0.5);
}

} // namespace
