/*
 * Runs submitted jobs on a fixed set of threads that share one locked deque. Submit appends and
 * wakes a worker, WorkerLoop takes jobs from the front and runs them unlocked, and WaitIdle sleeps
 * until the deque is empty and busy_ is zero.
 */
#include "engine/tasks/TaskPool.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {
TaskPool* g_current = nullptr;
}

TaskPool::TaskPool(size_t threads) : previous_(g_current) {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // worker, while 16 gives 4.
    if (threads == 0) threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { WorkerLoop(); });
    g_current = this;
}

TaskPool::~TaskPool() {
    {
        // Set under the mutex so that a worker about to sleep on wake_ cannot miss the change.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    if (g_current == this) g_current = previous_;
}

TaskPool* TaskPool::Current() {
    return g_current;
}

void TaskPool::Submit(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void TaskPool::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
}

void TaskPool::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // Stopping still finishes the queue.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock that takes the job, so WaitIdle cannot find the deque
            // empty and busy_ at zero before the job has run.
            ++busy_;
        }
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("A background task failed: ") + e.what());
        } catch (...) {
            Log::Error("A background task failed");
        }
        {
            std::lock_guard lock(mutex_);
            --busy_;
            if (jobs_.empty() && busy_ == 0) idle_.notify_all();
        }
    }
}

namespace Tasks {
void Run(std::function<void()> work) {
    if (TaskPool* pool = TaskPool::Current()) {
        pool->Submit(std::move(work));
    } else {
        // No pool (a tool without a frame loop): run it here rather than lose it.
        work();
    }
}
} // namespace Tasks

} // namespace engine
