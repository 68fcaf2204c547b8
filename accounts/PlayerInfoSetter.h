#pragma once
// The signed-in player's name and picture on a screen; "GUEST" when nobody is signed in. Kept in
// step with every player refresh while it is on screen.

#include "client/VD_Event.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Image.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_Image.h"

#include <optional>

class PlayerInfoSetter : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerInfoSetter)
public:
    static PlayerInfoSetter* instance() {
        return engine::SceneSingleton<PlayerInfoSetter>::instance();
    }

    engine::Ref<FontSelector> txtName;
    engine::Ref<UI_Image> imgIcon;
    std::optional<engine::ui::Sprite> defaultAvater;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void UpdateProfile();

private:
    bool started_ = false;
    VD_Event<bool>::Id refresh_ = 0;
};
