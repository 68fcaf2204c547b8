/*
 * Turns a tap into a message to one listener, with optional sounds and a scale tween. A tap passes
 * only when both the button's own flag and the app-wide canButtonClick are set; it then clears
 * both, which also blocks other buttons that check the shared one. SetClickable sets them again,
 * as a delayed message after a click or an enable.
 */
#include "shell/widgets/UI_Button.h"

#include "engine/tween/Tween.h"
#include "shell/input/AppMessages.h"
#include "shell/state/GlobalVariables.h"
#include "shell/state/SoundManager.h"

UI_Button::UI_Button() {
    Handle(AppMessages::SetClickable, [this] { SetClickable(); });
}

void UI_Button::Awake() {
    FontSelector::Awake();
    // A button whose label keeps its font skips the label's set-up hook; it still needs its
    // click wiring.
    if (!awakedRan_) Awaked();
}

void UI_Button::Awaked() {
    // A second run would add another click listener, and each tap would then be handled twice.
    if (setUp_) return;
    setUp_ = true;
    if (!btnMain) btnMain = gameObject()->GetComponent<engine::ui::Button>();
    if (!uiToggle) uiToggle = gameObject()->GetComponent<engine::ui::Toggle>();
    if (btnMain) btnMain->onClick.AddListener([this] { onClicked(); });
    if (icon) origIconColor = icon->color;
    // The tweens work from this stored scale, not the current one, so repeated presses end at 1.02
    // times the original instead of growing.
    origScale = gameObject()->transform().localScale;
}

void UI_Button::Started() {
    FontSelector::Started();
}

void UI_Button::OnEnable() {
    FontSelector::OnEnable();
    bCanClick = false;
    Invoke(AppMessages::SetClickable, delayAmount);
}

void UI_Button::AddEventListener(engine::GameObject* target, engine::MessageName handler,
                                 engine::MessageName selectionHandler) {
    Started();
    listener = target;
    message = handler;
    popupMessage = selectionHandler;
}

void UI_Button::SetInteractable(bool value) {
    // Looked up here too, since a caller may come before the set-up in Awaked.
    if (!btnMain) btnMain = gameObject()->GetComponent<engine::ui::Button>();
    if (btnMain) btnMain->SetInteractable(value);
}

void UI_Button::SetClickable() {
    bCanClick = true;
    GlobalVariables::canButtonClick = true;
}

void UI_Button::OnPointerDown(engine::ui::PointerEventData&) {
    if (audioHover)
        if (SoundManager* sound = SoundManager::instance())
            sound->PlayAudioClip(audioHover, gameObject()->WorldPosition(), 1);
    if (bScaleOnClicked) engine::Tween::Scale(gameObject(), origScale * 1.02f, 0.1f);
}

void UI_Button::OnPointerExit(engine::ui::PointerEventData&) {
    if (bScaleOnClicked) engine::Tween::Scale(gameObject(), origScale, 0.05f);
}

void UI_Button::onClicked() {
    if (!bCanClick || !GlobalVariables::canButtonClick) return;
    if (audioClicked)
        if (SoundManager* sound = SoundManager::instance())
            sound->PlayAudioClip(audioClicked, gameObject()->WorldPosition(), 1);
    if (listener) {
        // The index travels with the message, so one handler can tell several buttons apart.
        const engine::Arg index = static_cast<int32_t>(btnIndex);
        listener->SendMessage(message, &index);
    }
    if (bScaleOnClicked) engine::Tween::Scale(gameObject(), origScale, 0.1f);
    bCanClick = false;
    GlobalVariables::canButtonClick = false;
    Invoke(AppMessages::SetClickable, delayAmount);
}
