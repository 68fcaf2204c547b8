#pragma once
// Mutually exclusive toggles: at most one is on; unless switching off is allowed, one stays on.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine::ui {

class Toggle;

class ToggleGroup : public Behaviour {
    ENGINE_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    // Turns every other toggle of the group off (telling their listeners).
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    std::vector<Ref<Toggle>> toggles_;
};

} // namespace engine::ui
