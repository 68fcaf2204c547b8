#pragma once
// The temporary way into the main scene: 0.1 s after the scene starts (when the sign-on box
// will ask), it opens the main screen. The start-up scenes and the sign-on box replace it.

#include "engine/core/Behaviour.h"

namespace app {

class MenuStart : public engine::Behaviour {
    ENGINE_COMPONENT(MenuStart)
public:
    MenuStart();
    void Start() override;
};

} // namespace app
