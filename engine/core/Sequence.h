#pragma once
// Timed sequences: C++20 coroutines owned by a behaviour and resumed by the frame loop.
//
//   Sequence Blink(Image* img) {
//       co_await Wait(0.5f);          // game seconds (follows the time scale)
//       co_await WaitRealtime(1.0f);  // real seconds
//       co_await NextFrame();
//       co_await WaitUntil([&] { return ready; });
//       co_await Other();             // runs another sequence inline and waits for its end
//   }
//   StartSequence(Blink(img));
//
// A sequence runs at once up to its first wait, and never resumes in the frame in which it
// suspended. It stops when its owner is destroyed or its owner's object is deactivated.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;
class World;

namespace detail {

enum class WaitKind { None, GameTime, RealTime, NextFrame, Until };

struct SequenceState;

} // namespace detail

class Sequence {
public:
    struct promise_type {
        detail::SequenceState* state = nullptr;
        std::coroutine_handle<> continuation;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    ~Sequence();

    bool valid() const { return static_cast<bool>(h_); }
    Handle handle() const { return h_; }

    // Awaiting a sequence from a sequence runs it inline; the caller resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle h_;
};

namespace detail {

struct SequenceState {
    Sequence root;
    Behaviour* owner = nullptr;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::uint64_t suspendedFrame = 0;
    std::function<bool()> predicate;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    bool failed = false;
    bool finished = false; // counted off its owner
};

// Records what the innermost running sequence waits for.
void SuspendOn(std::coroutine_handle<Sequence::promise_type> h, WaitKind kind, double until,
               std::function<bool()> predicate = {});

} // namespace detail

// A handle to a running sequence; reads as not running once it ended or was stopped.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<detail::SequenceState> s) : state_(std::move(s)) {}
    bool running() const {
        auto s = state_.lock();
        return s && !s->done && !s->stopRequested;
    }
    std::shared_ptr<detail::SequenceState> lock() const { return state_.lock(); }

private:
    std::weak_ptr<detail::SequenceState> state_;
};

struct Wait {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitRealtime {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const;
    void await_resume() const noexcept {}
};

// Waits until a sequence started elsewhere has ended.
inline WaitUntil WaitFor(SequenceHandle handle) {
    return WaitUntil([handle] { return !handle.running(); });
}

} // namespace engine
