/*
 * Passes control between nested coroutines and notes in their shared SequenceState which one is
 * innermost and what it waits for. Awaiting a child gives it the parent's state and makes it the
 * leaf; when it ends, leaf and control go back to the parent. The wait types only fill in the
 * state, and the world decides when to resume the leaf.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <exception>

namespace engine {

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        // The handle owns the coroutine frame, so the old frame goes first and the source is
        // emptied to keep the new one from being destroyed twice.
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state) child.state->leaf = h_;
    return h_;
}

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    detail::SequenceState* s = p.state;
    // After a failure the parent is not resumed: the whole chain counts as done.
    if (s && !s->failed && p.continuation) {
        s->leaf = p.continuation;
        return p.continuation;
    }
    if (s) s->done = true;
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A sequence stopped with an exception: ") + e.what());
    } catch (...) {
        Log::Error("A sequence stopped with an exception");
    }
    if (state) state->failed = true;
}

namespace detail {

void SuspendOn(std::coroutine_handle<Sequence::promise_type> h, WaitKind kind, double until,
               std::function<bool()> predicate) {
    SequenceState* s = h.promise().state;
    if (!s) return;
    s->leaf = h;
    s->wait = kind;
    s->until = until;
    s->predicate = std::move(predicate);
    // RunSequences compares this with the current frame, so even a zero wait lasts until a later
    // frame.
    s->suspendedFrame = Time::frameCount();
}

} // namespace detail

void Wait::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    detail::SuspendOn(h, detail::WaitKind::GameTime, Time::time() + seconds);
}

void WaitRealtime::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    detail::SuspendOn(h, detail::WaitKind::RealTime, Time::unscaledTime() + seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    detail::SuspendOn(h, detail::WaitKind::NextFrame, 0);
}

void WaitUntil::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
    detail::SuspendOn(h, detail::WaitKind::Until, 0, predicate);
}

} // namespace engine
