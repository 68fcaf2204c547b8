/*
 * Animates numbers, vectors and object transforms over time. The static functions of Tween hand
 * their work to the current Tweener, which owns the tweens and advances each one in Update; the
 * returned reference is for chaining settings. Cancelling or finishing only marks a tween, and
 * marked ones are erased when no update is running through the list. Nothing here takes a lock, so
 * creation, cancelling and Update belong on one thread.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Chaining on it is harmless; nothing ever drives it.
Tween& DetachedTween() {
    static Tween none;
    // Callers share this one object, so it is reset each time to drop the settings and callbacks
    // chained on it before.
    none = Tween();
    return none;
}

namespace {
Tweener* g_current = nullptr;

Tween& Make(TweenKind kind, GameObject* owner, Vector3 from, Vector3 to, float duration,
            bool capture) {
    Tweener* t = Tweener::Current();
    if (!t) {
        Log::Error("A tween was made without a running frame loop");
        return DetachedTween();
    }
    return t->Add(kind, owner, from, to, duration, capture);
}
} // namespace

// ---- facade ----

Tween& Tween::Value(GameObject* owner, float from, float to, float duration) {
    // A single number travels in the x component, which is what Apply passes to onUpdate_.
    return Make(TweenKind::Value, owner, {from, 0, 0}, {to, 0, 0}, duration, false);
}

Tween& Tween::Scale(GameObject* target, Vector3 to, float duration) {
    // Only a provisional start: with capture on, Advance reads the scale again once the delay is
    // over, so changes made in the meantime cause no jump.
    Vector3 from = target ? target->transform().localScale : Vector3::One();
    return Make(TweenKind::Scale, target, from, to, duration, true);
}

Tween& Tween::Move(GameObject* target, Vector3 to, float duration) {
    Vector3 from = target ? target->transform().localPosition : Vector3{};
    return Make(TweenKind::Move, target, from, to, duration, true);
}

Tween& Tween::Vector(GameObject* owner, Vector3 from, Vector3 to, float duration,
                     std::function<void(Vector3)> set) {
    return Make(TweenKind::Vector, owner, from, to, duration, false).OnUpdateVector(std::move(set));
}

void Tween::Cancel(GameObject* owner) {
    if (Tweener* t = Tweener::Current()) t->Cancel(owner, nullptr);
}
void Tween::Cancel(GameObject* owner, TweenKind kind) {
    if (Tweener* t = Tweener::Current()) t->Cancel(owner, &kind);
}
void Tween::Cancel(TweenId id) {
    if (Tweener* t = Tweener::Current()) t->Cancel(id);
}
bool Tween::IsTweening(GameObject* owner) {
    Tweener* t = Tweener::Current();
    return t && t->IsTweening(owner);
}
bool Tween::IsRunning(TweenId id) {
    Tweener* t = Tweener::Current();
    return t && t->IsRunning(id);
}

// ---- one tween ----

Tween& Tween::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEase(EaseType ease) {
    ease_ = ease;
    return *this;
}
Tween& Tween::SetCurve(EaseCurve curve) {
    curve_ = std::move(curve);
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    realTime_ = ignore;
    return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
    loops_ = count;
    loopType_ = type;
    return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdateVector(std::function<void(Vector3)> fn) {
    onUpdateVector_ = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}

// Blends between the two ends, swapped on a reversed round: from 2 to 10 with eased = 0.25 gives
// 4, or 8 when reversed. An eased value outside 0..1 carries v past the end. The transform is
// written before the callbacks run, so they see the new state.
void Tween::Apply(float eased) {
    Vector3 a = reversed_ ? to_ : from_;
    Vector3 b = reversed_ ? from_ : to_;
    Vector3 v = a + (b - a) * eased;
    GameObject* o = owner_.get();
    switch (kind_) {
    case TweenKind::Scale:
        if (o) o->transform().localScale = v;
        break;
    case TweenKind::Move:
        if (o) o->transform().localPosition = v;
        break;
    case TweenKind::Value:
    case TweenKind::Vector:
        break;
    }
    if (onUpdate_) onUpdate_(v.x);
    if (onUpdateVector_) onUpdateVector_(v);
}

bool Tween::Advance(float dt) {
    if (finished_) return false;
    // ownerless_ tells a tween made without an owner, which keeps running, from one whose owner
    // has since gone. The latter ends here without calling onComplete_.
    if (!ownerless_ && !owner_) {
        finished_ = true;
        return false;
    }
    elapsed_ += dt;
    if (elapsed_ < delay_) return true;
    // Done once, on the first step past the delay, so later rounds keep the same start instead of
    // capturing the end position.
    if (!begun_) {
        begun_ = true;
        if (captureFrom_ && owner_) {
            from_ = kind_ == TweenKind::Scale ? owner_->transform().localScale
                                              : owner_->transform().localPosition;
        }
    }
    double run = elapsed_ - delay_;
    // With a delay of 1 and a duration of 0.5, elapsed_ = 1.2 gives run = 0.2 and t = 0.4. A zero
    // duration jumps straight to the end, which also avoids dividing by zero.
    float t = duration_ > 0 ? static_cast<float>(std::min(1.0, run / duration_)) : 1.0f;
    Apply(curve_ ? curve_(t) : Evaluate(ease_, t));
    if (t < 1) return true;

    // A negative count is never reduced, so the tween repeats until it is cancelled or its owner
    // goes. In the example above, ending a round at elapsed_ = 1.6 restarts it at 1.1, past the
    // delay, which is not waited for again.
    if (loops_ != 0) {
        if (loops_ > 0) --loops_;
        if (loopType_ == LoopType::PingPong) reversed_ = !reversed_;
        // The part of the frame past the end counts towards the next round.
        elapsed_ = delay_ + (duration_ > 0 ? run - duration_ : 0);
        return true;
    }
    finished_ = true;
    if (onComplete_) {
        // The copy keeps the function alive while it runs, even if it replaces onComplete_ on this
        // tween. finished_ is already set, so the callback sees this tween as no longer running.
        auto fn = onComplete_;
        fn();
    }
    return false;
}

// ---- the driver ----

Tweener::Tweener() : previous_(g_current) {
    g_current = this;
}

Tweener::~Tweener() {
    if (g_current == this) g_current = previous_;
}

Tweener* Tweener::Current() {
    return g_current;
}

// Each tween is allocated on its own, so the returned reference survives growth of tweens_, but
// not the erasing of the finished tween. Negative durations become 0.
Tween& Tweener::Add(TweenKind kind, GameObject* owner, Vector3 from, Vector3 to, float duration,
                    bool captureFrom) {
    std::unique_ptr<Tween> t(new Tween());
    t->id_ = nextId_++;
    t->kind_ = kind;
    t->owner_ = owner;
    t->ownerless_ = owner == nullptr;
    t->from_ = from;
    t->to_ = to;
    t->duration_ = std::max(0.0f, duration);
    t->captureFrom_ = captureFrom;
    tweens_.push_back(std::move(t));
    return *tweens_.back();
}

void Tweener::Update(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    // Tweens made by callbacks start in the next frame.
    const size_t n = tweens_.size();
    // Walks by index because a callback may add tweens and make the vector reallocate, which would
    // invalidate iterators.
    for (size_t i = 0; i < n; ++i) {
        Tween* t = tweens_[i].get();
        if (!t->finished_) t->Advance(t->realTime_ ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->finished_; });
}

// A null kind matches all kinds. Ownerless tweens are left alone here and can be stopped by id or
// through CancelAll.
void Tweener::Cancel(GameObject* owner, const TweenKind* kind) {
    for (auto& t : tweens_)
        if (!t->ownerless_ && t->owner_.get() == owner && (!kind || t->kind_ == *kind))
            t->finished_ = true;
    // During Update the erasing is left to its end; doing it here would shift the indexes in use
    // and could destroy the tween whose callback is making this call.
    if (!updating_)
        std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->finished_; });
}

// Marking is enough: the queries below skip finished tweens, and the next erasing pass frees them.
void Tweener::Cancel(TweenId id) {
    for (auto& t : tweens_)
        if (t->id_ == id) t->finished_ = true;
}

void Tweener::CancelAll() {
    for (auto& t : tweens_) t->finished_ = true;
}

bool Tweener::IsTweening(GameObject* owner) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& t) {
        return !t->finished_ && !t->ownerless_ && t->owner_.get() == owner;
    });
}

bool Tweener::IsRunning(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return t->id_ == id && !t->finished_; });
}

size_t Tweener::count() const {
    return std::count_if(tweens_.begin(), tweens_.end(),
                         [](const auto& t) { return !t->finished_; });
}

} // namespace engine
