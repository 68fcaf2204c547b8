#pragma once
// A component with a lifecycle, named handlers, named scheduled steps and timed sequences.
//
// Lifecycle, per behaviour:
//   Awake       once, when its object is first active in the hierarchy (at AddComponent if it is)
//   OnEnable    each time it becomes enabled while its object is active in the hierarchy
//   Start       once, at the start of the first frame after it was first enabled
//   Update      every frame, once started, while enabled and active
//   LateUpdate  every frame after the tweens, same conditions
//   OnDisable   each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy   once, at the frame's safe point after Destroy, if it was ever awakened
//   OnApplicationPause / OnApplicationFocus / OnApplicationQuit   when the application reports them
// Nothing is called on a behaviour whose object has been asked to be destroyed.

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/MessageName.h"
#include "engine/core/Sequence.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

enum class HandlerResult { Handled, Missing, WrongArgument };

class Behaviour : public Component {
public:
    static constexpr std::string_view StaticTypeName = "Behaviour";
    std::string_view TypeName() const override { return StaticTypeName; }

    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Named handlers: a sender asks for one by name with at most one argument.
    void Handle(MessageName name, std::function<void()> fn);
    template <class A>
    void Handle(MessageName name, std::function<void(A)> fn) {
        using Plain = std::remove_cvref_t<A>;
        handlers_[name.str()] = [fn = std::move(fn)](const Arg* arg) {
            if (!arg) return HandlerResult::WrongArgument;
            auto value = ArgAs<Plain>(*arg);
            if (!value) return HandlerResult::WrongArgument;
            fn(*value);
            return HandlerResult::Handled;
        };
    }
    bool HasHandler(MessageName name) const;
    // A handler without a parameter ignores an argument; one with a parameter needs one that fits.
    HandlerResult RunHandler(MessageName name, const Arg* arg = nullptr);

    // Named scheduled steps, on game time. They run while the behaviour lives, even when disabled.
    void Invoke(MessageName name, float delay);
    void InvokeRepeating(MessageName name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(MessageName name);
    bool IsInvoking() const;
    bool IsInvoking(MessageName name) const;

    // Timed sequences owned by this behaviour.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();

    // Update and LateUpdate are polls: they run whenever a frame runs, but ask for none. A
    // behaviour that animates there says so; while it wants frames and is active and enabled, the
    // loop runs every frame instead of resting.
    void WantFrames(bool want) { wantsFrames_ = want; }
    bool wantsFrames() const { return wantsFrames_; }

private:
    friend class World;
    friend class GameObject;
    using Handler = std::function<HandlerResult(const Arg*)>;

    std::unordered_map<std::string, Handler> handlers_;
    bool enabled_ = true;
    bool awakened_ = false;
    bool live_ = false; // OnEnable delivered, OnDisable not yet
    bool started_ = false;
    bool queuedForStart_ = false;
    bool wantsFrames_ = false;
    size_t registryIndex_ = 0;
    World* world_ = nullptr;
    int sequenceCount_ = 0;
    int invokeCount_ = 0;
};

} // namespace engine
