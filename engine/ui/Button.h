#pragma once
// A push button: fires onClick when a press is released over it while it is interactable.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Button)
public:
    UiEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // Fires the click as if tapped (when interactable).
    void Press();
};

} // namespace engine::ui
