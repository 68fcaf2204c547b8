#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along it (left to
// right). The fill rectangle spans from the left to the value; the handle sits at the value.

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public IEndDragHandler {
    ENGINE_COMPONENT(Slider)
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);
    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float value);
    // True while a finger or the mouse holds it (a player shows its own time only when not).
    bool isDragging() const { return dragging_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnEnable() override;

private:
    void Set(float value, bool notify);
    void UpdateVisuals();
    void FromPointer(const PointerEventData& e);
    float min_ = 0, max_ = 1, value_ = 0;
    bool dragging_ = false;
};

} // namespace engine::ui
