#pragma once
// One touch event of the 3D reader: made fresh for every event.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

struct TouchInfo3D {
    engine::Ref<engine::GameObject> objGame; // not filled by the reader
    engine::Vector3 touchPos;                // world point
    int32_t touchIndex = 0;                  // the finger id
};
