/*
 * Turns the changes of a toggle into one of two messages to a listener and holds off quick
 * repeats. Start subscribes onClicked to the toggle; an accepted change clears bClickable and
 * schedules MakeClickable, which opens both this button and the shared click gate again.
 */
#include "shell/widgets/UI_ToggleButton.h"

#include "engine/core/Log.h"
#include "shell/input/AppMessages.h"
#include "shell/state/GlobalVariables.h"
#include "shell/state/SoundManager.h"

UI_ToggleButton::UI_ToggleButton() {
    // The delayed Invoke in onClicked goes by this message name, so the handler must be registered
    // for the button to become clickable again.
    Handle(AppMessages::MakeClickable, [this] { MakeClickable(); });
}

void UI_ToggleButton::Start() {
    if (!btnMain) btnMain = gameObject()->GetComponent<engine::ui::Toggle>();
    if (btnMain)
        btnMain->onValueChanged.AddListener([this](bool on) { onClicked(on); });
    else
        engine::Log::Info("No Toggle component existed yet in the game object : " +
                          gameObject()->name());
    // The hook for derived classes runs even when no Toggle was found, so they can't assume that
    // btnMain is set.
    Started();
}

void UI_ToggleButton::AddEventListener(engine::GameObject* target, engine::MessageName onMessage,
                                       engine::MessageName offMessage) {
    listener = target;
    message = onMessage;
    deselectedMessage = offMessage;
}

void UI_ToggleButton::ToggleOnOff(bool value) {
    if (btnMain) btnMain->SetIsOn(value);
}

void UI_ToggleButton::onClicked(bool value) {
    if (!GlobalVariables::canButtonClick || !listener || !bClickable) return;
    bClickable = false;
    if (audioClicked)
        if (SoundManager* sound = SoundManager::instance())
            sound->PlayAudioClip(audioClicked, gameObject()->WorldPosition(), 1);
    Invoke(AppMessages::MakeClickable, 0.2f);
    const engine::Arg state = value;
    if (value) {
        listener->SendMessage(message, &state);
        // The gate closes after the message is sent, so the listener's handler still finds it
        // open.
        GlobalVariables::canButtonClick = false;
    } else {
        listener->SendMessage(deselectedMessage, &state);
    }
}

void UI_ToggleButton::MakeClickable() {
    bClickable = true;
    GlobalVariables::canButtonClick = true;
}

void UI_ToggleButton::SetInteractable(bool value) {
    if (btnMain) btnMain->SetInteractable(value);
}

void UI_ToggleButton::SetToggleGroup(engine::ui::ToggleGroup* group) {
    if (btnMain) btnMain->SetGroup(group);
}
