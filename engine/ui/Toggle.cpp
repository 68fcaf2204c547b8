/*
 * Holds an on/off state, mirrors it in a graphic and keeps a group informed. Clicks and setters go
 * through Set, which stores the state first, then lets the group turn the others off, and calls
 * its own listeners last.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = group;
    if (group) {
        group->Register(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    // The graphic is refreshed even without a change, but neither the group nor the listeners hear
    // of it.
    if (isOn_ == value) {
        ShowGraphic();
        return;
    }
    ToggleGroup* g = group_.get();
    isOn_ = value;
    ShowGraphic();
    // Runs even when notify is false, so the toggles this one displaces still tell their own
    // listeners.
    if (isOn_ && g) g->NotifyToggleOn(this);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    ToggleGroup* g = group_.get();
    // Clicking the lit toggle would leave the group with none on.
    if (isOn_ && g && !g->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

} // namespace engine::ui
