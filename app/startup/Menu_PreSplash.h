#pragma once
// The first scene's behaviour: fixes the screen mode from the screen the app starts on, then,
// after 1 s, loads the splash scene.

#include "engine/core/Behaviour.h"
#include "engine/core/Sequence.h"

class Menu_PreSplash : public engine::Behaviour {
    ENGINE_COMPONENT(Menu_PreSplash)
public:
    void Awake() override;
    engine::Sequence LoadSplash();
};
