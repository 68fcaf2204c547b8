/*
 * Runs the world, tweens and hooks in a fixed order for one frame, and tells the runner how long
 * it may rest before the next. Demanded finds the earliest need, NextFrameIn adds a settling
 * frame, and Wake ends a rest early. The mutex covers only the wake state; hooks and settle flags
 * belong to the thread that runs frames.
 */
#include "engine/loop/FrameLoop.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

#include <chrono>

namespace engine {

FrameLoop::FrameLoop(size_t workerThreads) : tasks_(workerThreads) {
    mainQueue_.SetWake([this] { Wake(); });
}

FrameLoop::~FrameLoop() {
    // Quit hooks run while the objects still exist, and the objects go while every member they may
    // use is alive. The wake callback holds this, so it is removed last.
    Quit();
    world_.DestroyAll();
    mainQueue_.SetWake(nullptr);
}

void FrameLoop::Frame(double realSeconds, double restedSeconds) {
    {
        // A wake from here on is for the next frame.
        std::lock_guard lock(wakeMutex_);
        woken_ = false;
    }
    settleFrame_ = settleAsked_;
    settleAsked_ = false;
    Clock& clock = world_.clock();
    clock.Advance(realSeconds, restedSeconds);
    mainQueue_.Drain();
    RunHooks(Hook::BeforeUpdate);
    world_.RunStart();
    world_.RunUpdate();
    world_.RunInvokes();
    world_.RunSequences();
    tweens_.Update(clock.deltaTime(), clock.unscaledDeltaTime());
    RunHooks(Hook::AfterTweens);
    world_.RunLateUpdate();
    world_.SafePoint();
    SceneManager::Process();
    RunHooks(Hook::EndOfFrame);
}

FrameLoop::HookId FrameLoop::AddHook(Hook when, std::function<void()> fn, Demand demand) {
    hooks_.push_back({nextHook_, when, std::make_shared<std::function<void()>>(std::move(fn)),
                      demand ? std::make_shared<Demand>(std::move(demand)) : nullptr});
    return nextHook_++;
}

FrameLoop::HookId FrameLoop::AddDemand(Demand demand) {
    hooks_.push_back(
        {nextHook_, Hook::EndOfFrame, nullptr, std::make_shared<Demand>(std::move(demand))});
    return nextHook_++;
}

std::optional<double> FrameLoop::Demanded() {
    if (mainQueue_.pending() > 0 || SceneManager::loading() || tweens_.count() > 0) return 0;
    std::optional<double> next = world_.NextFrameIn();
    if (next && *next <= 0) return 0;
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (!hooks_[i].demand) continue;
        // Holding the shared pointer keeps the demand alive if it removes itself or adds a hook
        // during the call.
        auto demand = hooks_[i].demand;
        const std::optional<double> d = (*demand)();
        if (!d) continue;
        if (*d <= 0) return 0;
        if (!next || *d < *next) next = *d;
    }
    return next;
}

std::optional<double> FrameLoop::NextFrameIn() {
    const std::optional<double> next = Demanded();
    if (next && *next <= 0) return 0;
    // Frame A ran and nothing is due: ask for frame B and return 0. B starts with settleFrame_
    // true, so the real answer is returned after it and the loop can rest.
    if (!settleFrame_) {
        settleAsked_ = true;
        return 0;
    }
    return next;
}

void FrameLoop::Wake() {
    std::shared_ptr<std::function<void()>> handler;
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
        // The handler is called after the lock is released, so it may itself call back into Wake
        // or SetWakeHandler without a deadlock.
        handler = wakeHandler_;
    }
    wakeCondition_.notify_all();
    if (handler && *handler) (*handler)();
}

void FrameLoop::SetWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(wakeMutex_);
    wakeHandler_ = handler ? std::make_shared<std::function<void()>>(std::move(handler)) : nullptr;
}

bool FrameLoop::WaitForWake(double seconds) {
    std::unique_lock lock(wakeMutex_);
    // Testing the flag catches a Wake that came before the wait and ignores spurious wakeups.
    wakeCondition_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, seconds)),
                            [&] { return woken_; });
    const bool woken = woken_;
    woken_ = false;
    return woken;
}

void FrameLoop::RemoveHook(HookId id) {
    std::erase_if(hooks_, [&](const HookEntry& h) { return h.id == id; });
}

void FrameLoop::RunHooks(Hook when) {
    // By index: a hook may add another.
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].when == when && hooks_[i].fn) {
            // The hook is shared, not copied: a hook with state keeps it, and survives its own
            // removal while it runs.
            auto fn = hooks_[i].fn;
            (*fn)();
        }
}

void FrameLoop::Quit() {
    if (quit_) return;
    // Set before the hooks, so a Quit from inside OnApplicationQuit returns at once.
    quit_ = true;
    world_.NotifyQuit();
    ForgetSceneSingletons();
}

} // namespace engine
