#include "engine/loop/FrameLoop.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

namespace engine {

FrameLoop::FrameLoop(size_t workerThreads) : tasks_(workerThreads) {}

FrameLoop::~FrameLoop() {
    Quit();
    world_.DestroyAll();
}

void FrameLoop::Frame(double realSeconds) {
    Clock& clock = world_.clock();
    clock.Advance(realSeconds);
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

FrameLoop::HookId FrameLoop::AddHook(Hook when, std::function<void()> fn) {
    hooks_.push_back({nextHook_, when, std::make_shared<std::function<void()>>(std::move(fn))});
    return nextHook_++;
}

void FrameLoop::RemoveHook(HookId id) {
    std::erase_if(hooks_, [&](const HookEntry& h) { return h.id == id; });
}

void FrameLoop::RunHooks(Hook when) {
    // By index: a hook may add another.
    for (size_t i = 0; i < hooks_.size(); ++i)
        if (hooks_[i].when == when) {
            // The hook is shared, not copied: a hook with state keeps it, and survives its own
            // removal while it runs.
            auto fn = hooks_[i].fn;
            (*fn)();
        }
}

void FrameLoop::Quit() {
    if (quit_) return;
    quit_ = true;
    world_.NotifyQuit();
    ForgetSceneSingletons();
}

} // namespace engine
