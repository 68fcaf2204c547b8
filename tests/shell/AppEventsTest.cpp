// The app-wide event names as senders use them, the back key, and the small scene behaviours.

#include "shell/input/AppEvents.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "shell/animators/AnimatedObject.h"
#include "shell/animators/Cloud.h"
#include "shell/animators/Flag.h"
#include "shell/animators/ParentChanger.h"
#include "shell/input/BackKey.h"
#include "shell/input/TouchInfo.h"
#include "shell/state/GameSpeedChanger.h"
#include "tests/text/LocalisationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::GameObject;
using engine::Messenger;

class AppEventsTest : public LocalisationFixture {};

TEST_F(AppEventsTest, LanguageChangeArrivesUnderTheAppEventName) {
    // Both listeners use the same event name and differ only in their argument, so the two
    // counters show which signature ChangeLanguage sends.
    int withBool = 0, withoutArgument = 0;
    Messenger::AddListener<bool>(AppEvents::OnLanguageChanged, [&](bool v) {
        EXPECT_TRUE(v);
        ++withBool;
    });
    Messenger::AddListener(AppEvents::OnLanguageChanged, [&] { ++withoutArgument; });
    Localisation* loc = Make("");
    loc->ChangeLanguage(ELanguage::Myanmar);
    EXPECT_EQ(withBool, 1);
    EXPECT_EQ(withoutArgument, 0) << "another signature is another event";
}

TEST_F(AppEventsTest, TouchRecordsTravelByValue) {
    TouchInfo seen;
    Messenger::AddListener<TouchInfo>(AppEvents::ClickOnEmptyArea, [&](TouchInfo t) { seen = t; });
    // Sent first under a name without a listener: seen must keep its initial index 0, not take the
    // 3.
    Messenger::Invoke<TouchInfo>(AppEvents::ClickedOnScreen, TouchInfo{{}, {1, 2, 0}, 3});
    EXPECT_EQ(seen.touchIndex, 0) << "nobody listens to ClickedOnScreen: nothing happens";
    Messenger::Invoke<TouchInfo>(AppEvents::ClickOnEmptyArea, TouchInfo{{}, {5, 6, 0}, 2});
    EXPECT_EQ(seen.touchIndex, 2);
    EXPECT_EQ(seen.touchPos, (engine::Vector3{5, 6, 0}));
}

// Asks once per frame, so presses counts the frames in which Pressed was true.
struct BackReader : engine::Behaviour {
    int presses = 0;
    void Update() override { presses += BackKey::Pressed() ? 1 : 0; }
};

TEST(BackKeyTest, CountsOncePerPress) {
    engine::HeadlessRunner runner;
    bool held = false; // what the device reports in the next frame
    // Sets the key state before each frame's Update. held is captured by reference, so the test
    // presses and releases the key by changing it between steps.
    runner.loop().AddHook(engine::FrameLoop::Hook::BeforeUpdate,
                          [&] { engine::Input::SetKey(engine::KeyCode::Escape, held); });
    auto* reader = GameObject::Create("Reader")->AddComponent<BackReader>();
    runner.Step();
    held = true;
    runner.Step();
    // Only the change from up to down counts. The frames go up, down, down, up, down, and the
    // count after them is 0, 1, 1, 1, 2.
    runner.Step(); // still held
    EXPECT_EQ(reader->presses, 1);
    held = false;
    runner.Step();
    held = true;
    runner.Step();
    EXPECT_EQ(reader->presses, 2);
}

TEST(SceneBehavioursTest, GameSpeedChangerSetsTheTimeScaleWhenAsked) {
    engine::HeadlessRunner runner;
    auto* changer = GameObject::Create("Speed")->AddComponent<GameSpeedChanger>();
    // Setting speed alone has no effect; the next frame applies it only once bChangeSpeed is set.
    changer->speed = 0.5f;
    runner.Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    changer->bChangeSpeed = true;
    runner.Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST(SceneBehavioursTest, ParentChangerMovesTheObjectAndDropsItsHolder) {
    engine::HeadlessRunner runner;
    GameObject* target = GameObject::Create("Canvas");
    GameObject* holder = GameObject::Create("Holder");
    GameObject* panel = GameObject::Create("Panel", holder);
    GameObject* leftBehind = GameObject::Create("Other", holder);
    // The local position is carried over as it is, so under the new parent the panel keeps the
    // numbers {10, 20, 0}.
    panel->transform().localPosition = {10, 20, 0};
    panel->AddComponent<ParentChanger>()->mainParent = target;
    // Both objects are destroyed during the step, so they are watched through Ref, which then
    // tests false; the raw pointers would dangle.
    engine::Ref<GameObject> holderRef = holder, otherRef = leftBehind;
    runner.Step();
    EXPECT_EQ(panel->parent(), target);
    EXPECT_EQ(panel->transform().localPosition, (engine::Vector3{10, 20, 0}));
    EXPECT_FALSE(holderRef) << "the former parent is destroyed";
    EXPECT_FALSE(otherRef) << "with what was still under it";
}

} // namespace

namespace {

class DriftTest : public ::testing::Test {
protected:
    DriftTest() : runner(Options()) {}
    // Static because the constructor calls it to initialise runner, before the fixture is fully
    // built.
    static engine::HeadlessRunner::Options Options() {
        engine::HeadlessRunner::Options o;
        o.workerThreads = 0;
        return o;
    }
    Cloud* MakeCloud(engine::Vector3 at) {
        auto* o = GameObject::Create("Cloud");
        // The rectangle and its start position are in place before Cloud is added, as the tests
        // read the position back through the cloud's rectTransform.
        o->AddComponent<engine::ui::RectTransform>()->SetAnchoredPosition3D(at);
        return o->AddComponent<Cloud>();
    }
    engine::HeadlessRunner runner;
};

TEST_F(DriftTest, CloudDriftsLeftAtARandomSlowSpeed) {
    Cloud* cloud = MakeCloud({100, 40, 2});
    runner.Step(1.0);
    EXPECT_GE(cloud->speed, -1.0f);
    EXPECT_LE(cloud->speed, -0.3f);
    const engine::Vector3 at = cloud->rectTransform->anchoredPosition3D();
    // The speed is random, so the expected position is worked out from the one drawn: after one
    // second x lies between 99 and 99.7.
    EXPECT_NEAR(at.x, 100 + cloud->speed * 1.0f, 1e-3);
    EXPECT_EQ(at.y, 40);
    EXPECT_EQ(at.z, 2);
}

TEST_F(DriftTest, CloudPastTheLeftEdgeWrapsToTheRight) {
    // Close enough to the edge that any speed in the range crosses it in one second: the slowest,
    // -0.3, already reaches -1150.2.
    Cloud* cloud = MakeCloud({-1149.9f, 40, 2});
    runner.Step(1.0);
    const engine::Vector3 at = cloud->rectTransform->anchoredPosition3D();
    // The wrap puts the cloud at exactly 1150, without carrying over the distance past the edge,
    // and keeps y and z.
    EXPECT_EQ(at, (engine::Vector3{1150, 40, 2}));
    EXPECT_GE(cloud->speed, -1.0f);
    EXPECT_LE(cloud->speed, -0.3f);
    runner.Step(1.0);
    EXPECT_LT(cloud->rectTransform->anchoredPosition3D().x, 1150) << "drifting on after the wrap";
}

TEST_F(DriftTest, FlagPopsInElasticallyAfterItsDelay) {
    auto* o = GameObject::Create("Flag");
    o->AddComponent<AnimatedObject>();
    auto* flag = o->AddComponent<Flag>();
    flag->HideInstant();
    EXPECT_EQ(o->transform().localScale.x, 0);
    flag->Show(0.2f);
    // Stops 0.05 s short of the 0.2 s delay.
    runner.RunFor(0.15);
    EXPECT_EQ(o->transform().localScale.x, 0) << "still waiting";
    float peak = 0;
    // Runs 0.8 s more, which covers the rest of the delay and the whole animation. The peak is
    // tracked in each frame because the final scale of 1 wouldn't show the overshoot.
    for (int i = 0; i < 40; ++i) {
        runner.Step(0.02);
        peak = std::max(peak, o->transform().localScale.x);
    }
    EXPECT_GT(peak, 1.0f) << "an elastic ease overshoots";
    EXPECT_FLOAT_EQ(o->transform().localScale.x, 1.0f);
    // The instant calls change the scale at once, so no frame is run before the checks.
    flag->HideInstant();
    EXPECT_EQ(o->transform().localScale, (engine::Vector3{0, 0, 0}));
    flag->ShowInstant();
    EXPECT_EQ(o->transform().localScale, (engine::Vector3{1, 1, 1}));
}

} // namespace
