/*
 * Declares a button component whose owner names a target object and two handlers, one for the
 * click and one for a change of selection, through AddEventListener. Pointer enter does nothing at
 * this level, while pointer down and exit have their own overrides. The click and selection hooks
 * are virtual, so a derived button can replace either one.
 */
#pragma once
// A push button with the app-wide click gate, press feedback, click sounds and dispatch of the
// click to a named handler of its listener (with btnIndex as the argument).

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/MessageName.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Toggle.h"
#include "shell/widgets/FontSelector.h"

#include <cstdint>
#include <memory>
#include <string>

class UI_Button : public FontSelector,
                  public engine::ui::IPointerEnterHandler,
                  public engine::ui::IPointerDownHandler,
                  public engine::ui::IPointerExitHandler {
    ENGINE_COMPONENT(UI_Button)
public:
    engine::Ref<engine::ui::Button> btnMain;
    engine::Ref<engine::ui::Toggle> uiToggle;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::GameObject> listener;
    bool bScaleOnClicked = true;
    std::shared_ptr<engine::AudioClip> audioHover;
    std::shared_ptr<engine::AudioClip> audioClicked;
    // Stays at -1 until an index is assigned. Buttons that share one handler need different values
    // here, or the handler can't tell which of them was clicked.
    int32_t btnIndex = -1;
    float delayAmount = 0.2f;
    engine::Vector3 origScale{1, 1, 1};
    engine::MessageName message;
    engine::MessageName popupMessage;
    bool bCanClick = true;
    engine::Color origIconColor{1, 1, 1, 1};

    UI_Button();

    void Awake() override;
    void Awaked() override;
    void Started() override;
    void OnEnable() override;

    void AddEventListener(engine::GameObject* target, engine::MessageName handler,
                          engine::MessageName selectionHandler);
    void SetInteractable(bool value);
    void SetClickable();

    void OnPointerEnter(engine::ui::PointerEventData&) override {}
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    virtual void onClicked();
    // Does nothing here; a derived class overrides it to react to a selection.
    virtual void onSelectionChanged() {}

private:
    bool setUp_ = false;
};
