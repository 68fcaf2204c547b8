#pragma once
// A slider that reports its value to a named handler of its listener and mirrors it in a label.

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageName.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

class UI_Slider : public engine::Behaviour {
    ENGINE_COMPONENT(UI_Slider)
public:
    engine::Ref<engine::ui::Text> txtValue;
    std::shared_ptr<engine::AudioClip> audioValueChanged;
    engine::MessageName message;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::GameObject> listener;

    void Awake() override;
    void AddEventListener(engine::GameObject* target, engine::MessageName handler);
    float Value() const { return slider ? slider->value() : 0; }
    void Value(float value) {
        if (slider) slider->SetValue(value);
    }
    void SetInteractable(bool value);

private:
    void OnValueChanged(float value);
    void Mirror(float value);
};
