#pragma once
// Work handed to the main thread from any thread; the frame loop runs it at the next frame.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    MainThreadQueue();
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    static MainThreadQueue* Current();

    // Any thread; wakes a resting loop (SetWake).
    void Post(std::function<void()> fn);
    // Called after each post, on the posting thread (the frame loop's Wake).
    void SetWake(std::function<void()> wake);
    // Runs what was posted before the call, in posting order; later posts wait for the next one.
    size_t Drain();
    size_t pending() const;

private:
    MainThreadQueue* previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
    std::function<void()> wake_;
};

} // namespace engine
