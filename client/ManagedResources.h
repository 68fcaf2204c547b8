#pragma once
// On the persistent resources object, which carries the app-wide singletons (VD_Config,
// VD_Connector): keeps it across scene loads until the process ends.

#include "engine/core/Behaviour.h"

class ManagedResources : public engine::Behaviour {
    ENGINE_COMPONENT(ManagedResources)
public:
    void Start() override;
};
