#pragma once
// Stands in for the sign-on box until it is in the main scene: 0.1 s after the scene starts
// (when the box sends its authorize request), it opens the main screen.

#include "engine/core/Behaviour.h"

namespace app {

class MenuStart : public engine::Behaviour {
    ENGINE_COMPONENT(MenuStart)
public:
    MenuStart();
    void Start() override;
};

} // namespace app
