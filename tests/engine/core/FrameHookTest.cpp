// Engine systems' hooks into the frame: order, state kept between frames, removal.
#include "engine/backend/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Checks callbacks hooked into fixed points of the frame loop by stepping a headless runner and
// comparing what they recorded. The loop must keep calling the same stored callable, since a fresh
// copy for each frame would make this counter read 1, 1, 1.
TEST(FrameHookTest, AHookKeepsItsStateFromFrameToFrame) {
    HeadlessRunner runner;
    std::vector<int> seen;
    runner.loop().AddHook(FrameLoop::Hook::EndOfFrame,
                          [&, n = 0]() mutable { seen.push_back(++n); });
    runner.StepFrames(3);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(FrameHookTest, HooksRunAtTheirPointsAndStopWhenRemoved) {
    HeadlessRunner runner;
    std::vector<std::string> order;
    runner.loop().AddHook(FrameLoop::Hook::EndOfFrame, [&] { order.push_back("end"); });
    FrameLoop::HookId before = 0;
    // The id is captured by reference and assigned before the first frame, so the hook can remove
    // itself by it. It therefore appears once in the two frames, and the other hooks of that frame
    // still run.
    before = runner.loop().AddHook(FrameLoop::Hook::BeforeUpdate, [&] {
        order.push_back("before");
        runner.loop().RemoveHook(before); // removing itself while it runs
    });
    runner.loop().AddHook(FrameLoop::Hook::AfterTweens, [&] { order.push_back("tweens"); });
    runner.StepFrames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "tweens", "end", "tweens", "end"}));
}

} // namespace
