/*
 * Keeps the pressed and hovered state of a control and shows it as a tint on the target graphic.
 * Pointer events and enabling only change flags and then call ApplyTint, which picks one colour:
 * disabled wins over pressed, and pressed over highlighted.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

void Selectable::Awake() {
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    // Otherwise the control would show as pressed when made interactable again.
    if (!value) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableFor(gameObject());
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (!IsInteractable())
        g->tint = colors.disabled;
    else if (pressed_)
        g->tint = colors.pressed;
    else if (hovered_)
        g->tint = colors.highlighted;
    else
        g->tint = colors.normal;
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    // Cleared so that the control does not come back with an old press or hover.
    pressed_ = hovered_ = false;
    ApplyTint();
}

// Canvas groups can change without telling; the tint follows them once a frame.
void Selectable::LateUpdate() {
    ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

} // namespace engine::ui
