/*
 * Scrolls a content rectangle under a view by changing its anchored position. OnBeginDrag records
 * where pointer and content started, and OnDrag, which does nothing without it, places the content
 * from those two points. LateUpdate samples the speed while the drag lasts, then uses it to glide
 * or spring the content. Bounds are measured from the rectangles as they stand, so a planned move
 * is passed to CalculateOffset as a delta.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {
namespace {

// Shortens an overshoot, keeping its sign, so that resistance grows with the pull and the result
// stays within the view size. With a view of 500, a pull of 100 gives 1 - 1 / 1.11 = 0.099, times
// 500: about 49.5.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target`, as position tweens of cameras use.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that crosses the target stops on it with zero speed, so the spring does not swing to
    // the other side. The division needs dt above 0, which LateUpdate checks.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

} // namespace

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

float ScrollRect::Scale() const {
    const RectTransform* v = View();
    const float s = v ? v->Frame().scale.x : 1;
    return s != 0 ? s : 1;
}

void ScrollRect::GetBounds(Bounds& view, Bounds& contentB) const {
    const RectTransform* v = View();
    const RectTransform* c = content.get();
    if (!v || !c) return;
    const float s = Scale();
    const Rect vr = v->worldRect();
    const Rect cr = c->worldRect();
    view = {{vr.x / s, vr.y / s}, {(vr.x + vr.width) / s, (vr.y + vr.height) / s}};
    contentB = {{cr.x / s, cr.y / s}, {(cr.x + cr.width) / s, (cr.y + cr.height) / s}};
    // Content smaller than the view behaves as if it filled it, around its pivot.
    const float vw = view.max.x - view.min.x, vh = view.max.y - view.min.y;
    const float cw = contentB.max.x - contentB.min.x, ch = contentB.max.y - contentB.min.y;
    if (cw < vw) {
        const float grow = vw - cw;
        contentB.min.x -= grow * c->pivot.x;
        contentB.max.x += grow * (1 - c->pivot.x);
    }
    // The pivot splits the missing length: with a view 500 high, content 300 high and pivot y 1,
    // all 200 go below, so the content's top is held to the view's top.
    if (ch < vh) {
        const float grow = vh - ch;
        contentB.min.y -= grow * c->pivot.y;
        contentB.max.y += grow * (1 - c->pivot.y);
    }
}

// The correction that brings the content back over the view once it has moved by delta. With a
// view from 0 to 500, content from -700 to 500 and delta y -30, the top would lie at 470, so the
// offset is 30.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view, c;
    GetBounds(view, c);
    if (horizontal) {
        const float min = c.min.x + delta.x, max = c.max.x + delta.x;
        if (min > view.min.x)
            offset.x = view.min.x - min;
        else if (max < view.max.x)
            offset.x = view.max.x - max;
    }
    if (vertical) {
        const float min = c.min.y + delta.y, max = c.max.y + delta.y;
        if (max < view.max.y)
            offset.y = view.max.y - max;
        else if (min > view.min.y)
            offset.y = view.min.y - min;
    }
    return offset;
}

Vector2 ScrollRect::LocalPointer(const PointerEventData& e) const {
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!canvas) return {};
    const Vector2 p = canvas->ScreenToCanvas(e.position);
    const float s = Scale();
    return {p.x / s, p.y / s};
}

// An axis that is switched off keeps its value. Listeners are told after the move is applied,
// because the normalized positions they get are measured from the content.
void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    if (position == now) return;
    c->SetAnchoredPosition(position);
    onValueChanged.Invoke({horizontalNormalizedPosition(), verticalNormalizedPosition()});
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    pointerStart_ = LocalPointer(e);
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    const Vector2 delta = LocalPointer(e) - pointerStart_;
    Vector2 position = contentStart_ + delta;
    // The delta is taken from where the content is now, not from where the drag began, because the
    // bounds are current ones. Adding the offset stops the content at its edge; elastic movement
    // then gives back the shortened overshoot.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Bounds view, c;
        GetBounds(view, c);
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.max.x - view.min.x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.max.y - view.min.y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 &&
        (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vector2 position = c->anchoredPosition();
        float* pos[2] = {&position.x, &position.y};
        float* vel[2] = {&velocity_.x, &velocity_.y};
        const float off[2] = {offset.x, offset.y};
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && off[axis] != 0) {
                *pos[axis] =
                    SmoothDamp(*pos[axis], *pos[axis] + off[axis], *vel[axis], elasticity, dt);
                if (std::abs(*vel[axis]) < 1) *vel[axis] = 0;
            } else if (inertia) {
                *vel[axis] *= std::pow(decelerationRate, dt);
                // The power makes the decay independent of the frame rate and the cut-off lets it
                // end: at a rate of 0.135, a speed of 1000 is 135 after one second and stops after
                // about 3.5.
                if (std::abs(*vel[axis]) < 1) *vel[axis] = 0;
                *pos[axis] += *vel[axis] * dt;
            } else {
                *vel[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            c->SetAnchoredPosition(position);
            position = position + CalculateOffset({});
        }
        if (!horizontal) velocity_.x = 0;
        if (!vertical) velocity_.y = 0;
        SetContentPosition(position);
    }
    // Speed comes from the content's own movement, resistance included. Blending keeps one uneven
    // frame from deciding the fling: at 1/60 s a sample weighs 1/6, from 0.1 s on it replaces the
    // old speed.
    if (dragging_ && inertia && dt > 0 && hasPrevious_) {
        const Vector2 now = c->anchoredPosition();
        const Vector2 v = (now - previousPosition_) * (1 / dt);
        const float t = std::min(1.0f, dt * 10);
        velocity_ = {Lerp(velocity_.x, v.x, t), Lerp(velocity_.y, v.y, t)};
    }
    previousPosition_ = c->anchoredPosition();
    hasPrevious_ = true;
    // A fling glides on by itself; an elastic return shows as a changing picture.
    WantFrames(dragging_ || velocity_.x != 0 || velocity_.y != 0);
}

// The share of the overhang that lies below (left of) the view. With a view from 0 to 500 and
// content from -700 to 500, that is 700 / 700 = 1, the top. Stretching past an end gives values
// outside 0 to 1.
float ScrollRect::NormalizedPosition(float Vector2::*axis) const {
    Bounds view, c;
    GetBounds(view, c);
    const float range = (c.max.*axis - c.min.*axis) - (view.max.*axis - view.min.*axis);
    if (range <= 0) return view.min.*axis > c.min.*axis ? 1.0f : 0.0f;
    return (view.min.*axis - c.min.*axis) / range;
}

void ScrollRect::SetNormalizedPosition(float Vector2::*axis, bool& enabled, float value) {
    RectTransform* ct = content.get();
    if (!ct) return;
    Bounds view, c;
    GetBounds(view, c);
    const float range = (c.max.*axis - c.min.*axis) - (view.max.*axis - view.min.*axis);
    if (range <= 0) return;
    const float wantMin = view.min.*axis - value * range;
    Vector2 p = ct->anchoredPosition();
    p.*axis += wantMin - c.min.*axis;
    // Moved along this axis even when dragging along it is off.
    const bool was = enabled;
    // SetContentPosition holds a switched-off axis still, so the flag is raised for the call.
    // Listeners run inside it and see the axis as on.
    enabled = true;
    SetContentPosition(p);
    enabled = was;
    velocity_.*axis = 0;
}

float ScrollRect::verticalNormalizedPosition() const {
    return NormalizedPosition(&Vector2::y);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetNormalizedPosition(&Vector2::y, vertical, value);
}

float ScrollRect::horizontalNormalizedPosition() const {
    return NormalizedPosition(&Vector2::x);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedPosition(&Vector2::x, horizontal, value);
}

} // namespace engine::ui
