#pragma once
// A flag that pops in with an elastic grow, or is shown and hidden at once.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "shell/animators/AnimatedObject.h"

class Flag : public engine::Behaviour {
    ENGINE_COMPONENT(Flag)
public:
    engine::Ref<AnimatedObject> animatedObject;

    void Start() override;
    void Show(float delay);
    void ShowInstant();
    void HideInstant();

private:
    AnimatedObject* Animated();
};
