// Work on workers, results on the main thread at the next frame.
#include "engine/backend/HeadlessRunner.h"
#include "engine/tasks/TaskPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace engine;

namespace {

// Runs jobs through a worker pool and checks which thread, frame and order each part lands in. A
// job runs on a worker, while its result callback waits until the runner steps a frame, so the
// tests call WaitIdle first and Step second. The last tests cover a pool draining its queue on
// destruction, a throwing job, and posts made during a step.
TEST(TasksTest, ResultArrivesOnTheMainThreadAtAFrame) {
    HeadlessRunner runner;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workerThread, resultThread;
    int result = 0;
    Tasks::Run(
        [&] {
            workerThread = std::this_thread::get_id();
            return 6 * 7;
        },
        [&](int r) {
            resultThread = std::this_thread::get_id();
            result = r;
        });
    runner.loop().tasks().WaitIdle();
    EXPECT_EQ(result, 0) << "nothing is handed back between frames";
    runner.Step();
    EXPECT_EQ(result, 42);
    EXPECT_NE(workerThread, mainThread);
    EXPECT_EQ(resultThread, mainThread);
}

TEST(TasksTest, ManyJobsAllComplete) {
    HeadlessRunner runner;
    std::atomic<int> ran{0};
    int handed = 0;
    // `ran` is atomic because workers add to it, while `handed` can be a plain int because the
    // second callback runs on the stepping thread.
    for (int i = 0; i < 500; ++i) Tasks::Run([&] { ran.fetch_add(1); }, [&] { ++handed; });
    runner.loop().tasks().WaitIdle();
    runner.Step();
    EXPECT_EQ(ran.load(), 500);
    EXPECT_EQ(handed, 500);
}

TEST(TasksTest, PoolFinishesQueuedWorkWhenDestroyed) {
    std::atomic<int> ran{0};
    {
        // One worker with 50 sleeps of 200 microseconds has at least 10 ms of work, so jobs are
        // still queued when the scope closes.
        TaskPool pool(1);
        for (int i = 0; i < 50; ++i)
            pool.Submit([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ran.fetch_add(1);
            });
    }
    EXPECT_EQ(ran.load(), 50) << "writes queued before shutdown are not lost";
}

TEST(TasksTest, FailingJobIsLoggedAndOthersGoOn) {
    HeadlessRunner runner;
    std::atomic<int> ran{0};
    Tasks::Run([] { throw std::runtime_error("disk full"); });
    Tasks::Run([&] { ran.fetch_add(1); });
    runner.loop().tasks().WaitIdle();
    EXPECT_EQ(ran.load(), 1);
}

TEST(TasksTest, PostedFromAStepRunsNextFrame) {
    HeadlessRunner runner;
    int order = 0, first = 0, second = 0;
    runner.loop().mainQueue().Post([&] {
        first = ++order;
        // Posting from inside a running post must not extend the current frame, so `second` stays
        // 0 until the next Step.
        runner.loop().mainQueue().Post([&] { second = ++order; });
    });
    runner.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    runner.Step();
    EXPECT_EQ(second, 2);
}

} // namespace
