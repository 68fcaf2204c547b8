#pragma once
// One frame of the engine, the same for every runner. The order, written down once:
//
//   1. the clock advances (delta, game time with the time scale, real time, frame count)
//   2. the runner has fed this frame's input (Input::BeginFrame, then events)
//   3. the main-thread queue: results handed back by workers; BeforeUpdate hooks
//   4. Start of behaviours enabled since the last frame
//   5. Update
//   6. named steps that are due (Invoke), by due time
//   7. sequences whose wait is over, by start order
//   8. tweens; AfterTweens hooks
//   9. LateUpdate
//  10. safe point: destructions asked for during the frame, then a scene load that was asked for
//  11. EndOfFrame hooks; the runner renders
//
// Objects created during a frame are awake and enabled at once and start in the next frame.

#include "engine/core/World.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/TaskPool.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class FrameLoop {
public:
    explicit FrameLoop(size_t workerThreads = 0);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void Frame(double realSeconds);

    // Engine systems (audio, UI events, rendering) join the frame at fixed points.
    enum class Hook {
        BeforeUpdate, // after the main-thread queue, before Start: input, HTTP, audio mixed up to
                      // now
        AfterTweens,  // before LateUpdate: layout of what the tweens moved
        EndOfFrame,   // after the safe point and scene loads (drawing)
    };
    using HookId = size_t;
    HookId AddHook(Hook when, std::function<void()> fn);
    void RemoveHook(HookId id);

    // The application's end: OnApplicationQuit everywhere, then the kept singletons forgotten.
    void Quit();

    World& world() { return world_; }
    Tweener& tweens() { return tweens_; }
    MainThreadQueue& mainQueue() { return mainQueue_; }
    TaskPool& tasks() { return tasks_; }

private:
    // Declared so that the pool stops before the queue it hands results to, and both outlive
    // the world's teardown hooks.
    MainThreadQueue mainQueue_;
    TaskPool tasks_;
    Tweener tweens_;
    World world_;
    struct HookEntry {
        HookId id;
        Hook when;
        std::shared_ptr<std::function<void()>> fn;
    };
    void RunHooks(Hook when);
    std::vector<HookEntry> hooks_;
    HookId nextHook_ = 1;
    bool quit_ = false;
};

} // namespace engine
