#pragma once
// Sets the game's time scale every frame while asked to.

#include "engine/core/Behaviour.h"

class GameSpeedChanger : public engine::Behaviour {
    ENGINE_COMPONENT(GameSpeedChanger)
public:
    bool bChangeSpeed = false;
    float speed = 1;

    void Update() override;
};
