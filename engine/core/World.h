#pragma once
// The object world: roots, the behaviour registry, named steps, sequences, destruction and time.
// One world is current at a time (the runner's); GameObject::Create and Time read it.
//
// Frame order (FrameLoop::Frame runs these, see engine/loop/FrameLoop.h):
//   clock → input → main-thread queue → Start → Update → named steps → sequences → tweens →
//   LateUpdate → safe point (destructions, then a requested scene load) → render.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // A root by name, or a path from the roots ("Canvas/Panel").
    GameObject* Find(std::string_view path) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Behaviour* b : behaviours_)
            if (b && !b->pendingDestroy_ && (includeInactive || b->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(b)) return t;
        for (const auto& r : roots_)
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : roots_) {
            auto found = r->GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // Frame phases, in the order the frame loop calls them.
    void RunStart();
    void RunUpdate();
    void RunInvokes();
    void RunSequences();
    void RunLateUpdate();
    void SafePoint();

    // Destroys every object not kept across loads, now (used by scene loads).
    void DestroySceneObjects();
    // Destroys everything, now.
    void DestroyAll();

    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyQuit();

    size_t behaviourCount() const { return liveBehaviours_; }
    // The game time of the earliest named step or delayed destruction still to come, if any
    // (an idle runner may sleep until then).
    std::optional<double> nextScheduledTime() const;
    size_t sequenceCount() const;
    // What the objects ask of the next frame, in real seconds from now: 0 when something must
    // run in it (behaviours to start, destructions, a sequence waiting a frame, a behaviour that
    // wants frames), the time until the earliest named step, delayed destruction or timed wait,
    // or none. A sequence waiting on a condition is a poll and asks for nothing: the condition
    // can only change in a frame that runs for another reason, and the loop runs one more after.
    std::optional<double> NextFrameIn() const;

private:
    friend class GameObject;
    friend class Behaviour;

    struct InvokeEntry {
        Behaviour* owner;
        std::string name;
        double due;
        float rate; // < 0: once
        std::uint64_t order;
        bool cancelled = false;
    };
    struct DelayedDestroy {
        Ref<GameObject> target;
        double due;
    };

    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    void Refresh(Behaviour* b);
    void RefreshSubtree(GameObject* root);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* component);
    void MarkSubtree(GameObject* object);
    void DisableSubtree(GameObject* object);
    void DestroyHooksSubtree(GameObject* object);
    std::unique_ptr<GameObject> Detach(GameObject* object);

    void AddInvoke(Behaviour* owner, std::string name, float delay, float rate);
    void CancelInvokes(Behaviour* owner, std::string_view name, bool all);
    bool HasInvoke(const Behaviour* owner, std::string_view name, bool any) const;

    SequenceHandle AddSequence(Behaviour* owner, Sequence sequence);
    void StopSequence(const std::shared_ptr<detail::SequenceState>& state);
    void StopSequences(Behaviour* owner);
    void CompactSequences();
    bool Resume(detail::SequenceState& s);
    void Finish(detail::SequenceState& s);

    World* previous_ = nullptr;
    Clock clock_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStart_;
    size_t liveBehaviours_ = 0;
    bool behavioursDirty_ = false;
    std::vector<InvokeEntry> invokes_;
    std::uint64_t invokeOrder_ = 0;
    std::vector<std::shared_ptr<detail::SequenceState>> sequences_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool tearingDown_ = false;
};

} // namespace engine
