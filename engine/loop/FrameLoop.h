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
//
// When the next frame is needed (NextFrameIn, asked by the runner after each frame): at rest,
// nothing runs. A frame is needed at once for work handed to the main thread, a scene load,
// tweens, behaviours to start, destructions, sequences waiting a frame, behaviours that want
// frames (Behaviour::WantFrames), and the systems that joined with a demand (HTTP transfers in
// flight, sound that frames follow, a video opening or playing, an open web view, the UI's
// pointer, script step, screenshot and a picture that changed); at a due time for named steps,
// delayed destructions and timed waits. Everything else per frame (Update, LateUpdate, a
// sequence's WaitUntil, layout, the UI's signature) is a poll: it runs when a frame runs and asks
// for none. A frame that ran for any reason is followed by one more (that one by none), so a poll
// sees what the frame changed late. Otherwise the runner rests until the due time, an event, or
// Wake (a worker's result posted to the main-thread queue wakes it).

#include "engine/core/World.h"
#include "engine/tasks/MainThreadQueue.h"
#include "engine/tasks/TaskPool.h"
#include "engine/tween/Tween.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

class FrameLoop {
public:
    explicit FrameLoop(size_t workerThreads = 0);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // `restedSeconds` of `realSeconds` were spent resting (see Clock::Advance).
    void Frame(double realSeconds, double restedSeconds = 0);

    // Seconds of real time until a frame is needed: 0 for the next frame at the frame rate, none
    // when nothing will happen until an event or a Wake.
    std::optional<double> NextFrameIn();
    // Any thread: something the next frame must see has happened; a resting runner wakes.
    void Wake();
    // How a resting runner is woken (the desktop: an event pushed into its queue). Any thread
    // may call it; null leaves only WaitForWake.
    void SetWakeHandler(std::function<void()> handler);
    // Blocks until Wake, at most `seconds` of real time; true when woken. The frame clears it.
    bool WaitForWake(double seconds);

    // Engine systems (audio, UI events, rendering) join the frame at fixed points.
    enum class Hook {
        BeforeUpdate, // after the main-thread queue, before Start: input, HTTP, audio mixed up to
                      // now
        AfterTweens,  // before LateUpdate: layout of what the tweens moved
        EndOfFrame,   // after the safe point and scene loads (drawing)
    };
    using HookId = size_t;
    // A system's say in NextFrameIn (the same meaning; none when it needs nothing).
    using Demand = std::function<std::optional<double>()>;
    HookId AddHook(Hook when, std::function<void()> fn, Demand demand = {});
    // A demand without a hook.
    HookId AddDemand(Demand demand);
    void RemoveHook(HookId id);

    // The application's end: OnApplicationQuit everywhere, then the kept singletons forgotten.
    void Quit();

    World& world() { return world_; }
    Tweener& tweens() { return tweens_; }
    MainThreadQueue& mainQueue() { return mainQueue_; }
    TaskPool& tasks() { return tasks_; }

private:
    // Declared so that the wake outlives every thread that may post, the pool stops before the
    // queue it hands results to, and both outlive the world's teardown hooks.
    std::mutex wakeMutex_;
    std::condition_variable wakeCondition_;
    bool woken_ = false;
    std::shared_ptr<std::function<void()>> wakeHandler_;
    MainThreadQueue mainQueue_;
    TaskPool tasks_;
    Tweener tweens_;
    World world_;
    struct HookEntry {
        HookId id;
        Hook when;
        std::shared_ptr<std::function<void()>> fn; // null: a demand alone
        std::shared_ptr<Demand> demand;
    };
    void RunHooks(Hook when);
    std::optional<double> Demanded();
    std::vector<HookEntry> hooks_;
    HookId nextHook_ = 1;
    bool quit_ = false;
    // The frame that just ran was the one more after a demanded frame; the next one will be.
    bool settleFrame_ = false, settleAsked_ = false;
};

} // namespace engine
