#pragma once
// Value, scale, position and vector tweens with delay, ease, game or real time, loops and
// callbacks. Tweens belong to an object: they end silently when it is destroyed and can be
// cancelled per object (all, or one kind). Created tweens are driven by the current Tweener.
//
//   Tween::Value(root, 0, 1, 0.25f).SetDelay(0.25f).OnUpdate([&](float a) { group->alpha = a; })
//       .OnComplete([&] { Hidden(); });
//   Tween::Scale(button, Vector3(1.02f, 1.02f, 1), 0.1f).SetEase(EaseType::OutQuart);
//
// The reference returned is for chaining at once; keep id() to ask about the tween later.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

enum class TweenKind { Value, Scale, Move, Vector };
enum class LoopType { Restart, PingPong };
using TweenId = std::uint64_t;

class Tween {
public:
    // A float from `from` to `to`; OnUpdate receives each value.
    static Tween& Value(GameObject* owner, float from, float to, float duration);
    // The object's local scale, from its value when the tween starts (after the delay).
    static Tween& Scale(GameObject* target, Vector3 to, float duration);
    // The object's local position, likewise.
    static Tween& Move(GameObject* target, Vector3 to, float duration);
    // Any vector value through a setter (anchored positions, sizes, colours).
    static Tween& Vector(GameObject* owner, Vector3 from, Vector3 to, float duration,
                         std::function<void(Vector3)> set);

    static void Cancel(GameObject* owner);
    static void Cancel(GameObject* owner, TweenKind kind);
    static void Cancel(TweenId id);
    static bool IsTweening(GameObject* owner);
    static bool IsRunning(TweenId id);

    Tween& SetDelay(float seconds);
    Tween& SetEase(EaseType ease);
    Tween& SetCurve(EaseCurve curve);
    // Real time: not slowed or stopped by the time scale.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // `count` more rounds follow the first (< 0: for ever); a ping-pong round is one way.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& OnUpdate(std::function<void(float)> fn);
    Tween& OnUpdateVector(std::function<void(Vector3)> fn);
    Tween& OnComplete(std::function<void()> fn);

    TweenId id() const { return id_; }
    TweenKind kind() const { return kind_; }
    GameObject* owner() const { return owner_.get(); }
    bool finished() const { return finished_; }

private:
    friend class Tweener;
    friend Tween& DetachedTween();
    Tween() = default;
    // Advances by `dt` seconds; returns false once finished.
    bool Advance(float dt);
    void Apply(float eased);

    TweenId id_ = 0;
    TweenKind kind_ = TweenKind::Value;
    Ref<GameObject> owner_;
    bool ownerless_ = false;
    Vector3 from_, to_;
    bool captureFrom_ = false;
    bool begun_ = false;
    float duration_ = 0;
    float delay_ = 0;
    double elapsed_ = 0;
    EaseType ease_ = EaseType::Linear;
    EaseCurve curve_;
    bool realTime_ = false;
    int loops_ = 0;
    LoopType loopType_ = LoopType::Restart;
    bool reversed_ = false;
    bool finished_ = false;
    std::function<void(float)> onUpdate_;
    std::function<void(Vector3)> onUpdateVector_;
    std::function<void()> onComplete_;
};

// Drives every tween; the frame loop owns one and calls Update after the sequences.
class Tweener {
public:
    Tweener();
    ~Tweener();
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    static Tweener* Current();

    Tween& Add(TweenKind kind, GameObject* owner, Vector3 from, Vector3 to, float duration,
               bool captureFrom);
    void Update(float deltaTime, float unscaledDeltaTime);
    void Cancel(GameObject* owner, const TweenKind* kind);
    void Cancel(TweenId id);
    void CancelAll();
    bool IsTweening(GameObject* owner) const;
    bool IsRunning(TweenId id) const;
    size_t count() const;

private:
    Tweener* previous_ = nullptr;
    std::vector<std::unique_ptr<Tween>> tweens_;
    TweenId nextId_ = 1;
    bool updating_ = false;
};

} // namespace engine
