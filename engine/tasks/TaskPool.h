#pragma once
// A small pool of worker threads. Work submitted to it runs on a worker; Tasks::Run hands its
// result to the main thread at the next frame. On destruction the pool finishes what was
// submitted (cache writes must not be lost), then joins its threads.

#include "engine/tasks/MainThreadQueue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

class TaskPool {
public:
    explicit TaskPool(size_t threads = 0); // 0: hardware threads, at most 4
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    static TaskPool* Current();

    void Submit(std::function<void()> work);
    // Blocks until every submitted job has run (tests, shutdown).
    void WaitIdle();
    size_t threadCount() const { return threads_.size(); }

private:
    void WorkerLoop();

    TaskPool* previous_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    size_t busy_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

namespace Tasks {

// Runs `work` on a worker, unawaited.
void Run(std::function<void()> work);

// Runs `work` on a worker and `then(result)` on the main thread at the next frame.
template <class Work, class Then>
void Run(Work work, Then then) {
    using Result = std::invoke_result_t<Work>;
    MainThreadQueue* queue = MainThreadQueue::Current();
    Run([work = std::move(work), then = std::move(then), queue]() mutable {
        if constexpr (std::is_void_v<Result>) {
            work();
            if (queue) queue->Post(std::move(then));
        } else {
            auto result = std::make_shared<Result>(work());
            if (queue)
                queue->Post(
                    [then = std::move(then), result]() mutable { then(std::move(*result)); });
        }
    });
}

} // namespace Tasks

} // namespace engine
