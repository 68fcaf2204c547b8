#pragma once
// The engine demo: coloured boxes moved by tweens, a sequence and a named step.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace demo {

// A filled box the demo draws at its object's position, scaled by its object's scale.
class Box : public engine::Behaviour {
    ENGINE_COMPONENT(Box)
public:
    engine::Color color;
    engine::Vector2 size{60, 60};
};

// Builds the demo objects in the current world (design space 720 × 1280).
void BuildDemoScene();

} // namespace demo
