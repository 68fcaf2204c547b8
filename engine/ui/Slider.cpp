/*
 * Keeps one number between two bounds and moves two rectangles to show it. Direct setters and
 * pointer handlers both end in Set, which limits the number, stores it, refreshes the rectangles
 * and only then tells the listeners. Pointer handlers get there through FromPointer, which turns a
 * screen position into a fraction of the track's width.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Slider::SetRange(float min, float max) {
    min_ = min;
    // std::clamp in Set needs ordered bounds, so a max below min is raised to min.
    max_ = std::max(min, max);
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range has no fraction; 0 avoids a division by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
}

void Slider::SetNormalizedValue(float v) {
    Set(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f), true);
}

void Slider::Set(float v, bool notify) {
    v = std::clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so dragging on past an end does not notify again.
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = n;
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin.x = n;
        h->anchorMax.x = n;
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::FromPointer(const PointerEventData& e) {
    // The track is the parent of the fill (or handle) when there is one, else the slider.
    const RectTransform* track = nullptr;
    if (RectTransform* f = fillRect.get()) track = f->parentRect();
    if (!track)
        if (RectTransform* h = handleRect.get()) track = h->parentRect();
    if (!track) track = gameObject()->GetComponent<RectTransform>();
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!track || !canvas) return;
    const Rect r = track->worldRect();
    if (r.width <= 0) return;
    const Vector2 p = canvas->ScreenToCanvas(e.position);
    // With a track at x 100 and width 200, a pointer at 150 gives 0.25; in a range of 0 to 10 that
    // is 2.5, or 3 with wholeNumbers.
    SetNormalizedValue((p.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    dragging_ = true;
    FromPointer(e);
}

void Slider::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    dragging_ = false;
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    dragging_ = true;
    FromPointer(e);
}

void Slider::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

} // namespace engine::ui
