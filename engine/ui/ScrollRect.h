#pragma once
// A viewport that scrolls its content by dragging, vertically and / or horizontally. Released,
// the content keeps moving and slows down (inertia); pulled past its ends it stretches with
// resistance and springs back (elastic). Runs on unscaled time, like a finger.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ENGINE_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    // The visible area; the scroll rect's own rectangle when not set.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    // The fraction of the speed left after one second.
    float decelerationRate = 0.135f;
    UiEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    // 0 at the bottom (left), 1 at the top (right); setting one scrolls there at once.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
    };
    RectTransform* View() const;
    // Content and view extents in the view's units.
    void GetBounds(Bounds& view, Bounds& content) const;
    float NormalizedPosition(float Vector2::*axis) const;
    void SetNormalizedPosition(float Vector2::*axis, bool& enabled, float value);
    Vector2 CalculateOffset(Vector2 delta) const;
    Vector2 LocalPointer(const PointerEventData& e) const;
    void SetContentPosition(Vector2 position);
    float Scale() const;

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    bool hasPrevious_ = false;
};

} // namespace engine::ui
