#pragma once
// Position, scale and rotation of an object relative to its parent.

#include "engine/core/Math.h"

namespace engine {

struct Transform {
    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    Vector3 localEulerAngles;
};

} // namespace engine
