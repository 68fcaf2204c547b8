#pragma once
// The busy indicator's dot: pulses while it is shown, and stops when hidden so the app can idle.

#include "engine/core/Behaviour.h"

namespace app {

class BusySpinner : public engine::Behaviour {
    ENGINE_COMPONENT(BusySpinner)
public:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace app
