#pragma once
// An axis-aligned box that rays can hit: its centre and size are in the object's space, so the
// object's world position and scale move and stretch it. `layer` picks the bit of a layer mask.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::ui {

struct Bounds {
    Vector3 min, max;
};

class BoxCollider : public Behaviour {
    ENGINE_COMPONENT(BoxCollider)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    int layer = 0;

    Bounds bounds() const;
};

} // namespace engine::ui
