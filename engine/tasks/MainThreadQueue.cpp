/*
 * Callables pile up in items_ under the mutex until Drain runs them on its caller's thread. A new
 * queue becomes the current one and remembers its predecessor, which becomes current again when
 * the newer one is destroyed.
 */
#include "engine/tasks/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <exception>

namespace engine {
namespace {
MainThreadQueue* g_current = nullptr;
}

MainThreadQueue::MainThreadQueue() : previous_(g_current) {
    g_current = this;
}

MainThreadQueue::~MainThreadQueue() {
    if (g_current == this) g_current = previous_;
}

MainThreadQueue* MainThreadQueue::Current() {
    return g_current;
}

void MainThreadQueue::Post(std::function<void()> fn) {
    // The callback is copied under the lock but called after the lock is released, so it can
    // itself call pending or SetWake without deadlocking on mutex_.
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(fn));
        wake = wake_;
    }
    if (wake) wake();
}

void MainThreadQueue::SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(items_);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("A main-thread step failed: ") + e.what());
        }
    }
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

} // namespace engine
