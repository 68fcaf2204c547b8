#pragma once
// Moves its object under `mainParent` before the first frame and destroys the holder it came in.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ParentChanger : public engine::Behaviour {
    ENGINE_COMPONENT(ParentChanger)
public:
    engine::Ref<engine::GameObject> mainParent;

    void Start() override;
};
