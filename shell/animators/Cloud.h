#pragma once
// A cloud drifting left across the screen at a random speed, wrapping to the right edge.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

class Cloud : public engine::Behaviour {
    ENGINE_COMPONENT(Cloud)
public:
    float maxX = 1150;
    float minX = -1150;
    float speed = 0;
    engine::Ref<engine::ui::RectTransform> rectTransform;

    void Start() override;
    void Update() override;

private:
    void NewSpeed();
};
