#pragma once
// One frame of the engine, the same for every runner. The order, written down once:
//
//   1. the clock advances (delta, game time with the time scale, real time, frame count)
//   2. the runner has fed this frame's input (Input::BeginFrame, then events)
//   3. the main-thread queue: results handed back by workers
//   4. Start of behaviours enabled since the last frame
//   5. Update
//   6. named steps that are due (Invoke), by due time
//   7. sequences whose wait is over, by start order
//   8. tweens
//   9. LateUpdate
//  10. safe point: destructions asked for during the frame, then a scene load that was asked for
//  11. the runner renders
//
// Objects created during a frame are awake and enabled at once and start in the next frame.

#include "engine/core/World.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/TaskPool.h"
#include "engine/tween/Tween.h"

namespace engine {

class FrameLoop {
public:
    explicit FrameLoop(size_t workerThreads = 0);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void Frame(double realSeconds);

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
    bool quit_ = false;
};

} // namespace engine
