/*
 * Passes slider changes on to a listener and copies the value into a label. Awake subscribes to
 * the slider, and each change then runs OnValueChanged, which sends the message, updates the label
 * and plays the sound. The listener is looked up at each change, so AddEventListener may be called
 * after Awake.
 */
#include "shell/widgets/UI_Slider.h"

#include "engine/core/Log.h"
#include "shell/state/SoundManager.h"

#include <sstream>

void UI_Slider::Awake() {
    if (!slider) slider = gameObject()->GetComponent<engine::ui::Slider>();
    // A slider set by the layout is wired too: otherwise it would never report its value.
    if (slider) slider->onValueChanged.AddListener([this](float v) { OnValueChanged(v); });
    if (txtValue && slider) Mirror(slider->value());
}

void UI_Slider::AddEventListener(engine::GameObject* target, engine::MessageName handler) {
    listener = target;
    message = handler;
}

void UI_Slider::SetInteractable(bool value) {
    if (slider) slider->SetInteractable(value);
}

// The caller must have checked txtValue. Default stream formatting keeps six significant digits,
// so 0.5 reads "0.5" and 3 reads "3".
void UI_Slider::Mirror(float value) {
    std::ostringstream out;
    out << value;
    txtValue->SetText(out.str());
}

void UI_Slider::OnValueChanged(float value) {
    if (listener) {
        const engine::Arg arg = value;
        if (!listener->SendMessage(message, &arg))
            engine::Log::Error("SendMessage " + message.str() + " has no receiver on " +
                               listener->name());
    }
    if (txtValue) Mirror(value);
    if (audioValueChanged)
        if (SoundManager* sound = SoundManager::instance())
            sound->PlayAudioClip(audioValueChanged, gameObject()->WorldPosition(), 1);
}
