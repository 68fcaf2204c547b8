#pragma once
// A toggle that reports turning on and turning off to two named handlers of its listener; turning
// on closes the app-wide click gate like a button click.

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageName.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

#include <memory>
#include <string>

class UI_ToggleButton : public engine::Behaviour {
    ENGINE_COMPONENT(UI_ToggleButton)
public:
    engine::Ref<engine::ui::Toggle> btnMain;
    engine::Ref<engine::GameObject> listener;
    std::shared_ptr<engine::AudioClip> audioClicked;
    engine::MessageName message;
    engine::MessageName deselectedMessage;
    bool bClickable = true;

    UI_ToggleButton();

    void Start() override;
    virtual void Started() {}
    virtual void ToggleOnOff(bool value);
    virtual void onClicked(bool value);

    void AddEventListener(engine::GameObject* target, engine::MessageName onMessage,
                          engine::MessageName offMessage);
    bool IsOn() const { return btnMain && btnMain->isOn(); }
    void SetInteractable(bool value);
    void SetToggleGroup(engine::ui::ToggleGroup* group);
    void MakeClickable();
};
