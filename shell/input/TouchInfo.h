#pragma once
// One touch event of the screen reader: made fresh for every event.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <cstdint>

struct TouchInfo {
    engine::Ref<engine::GameObject> objGame; // not filled by the readers
    engine::Vector3 touchPos;                // screen pixels, or a world point at touch end
    int32_t touchIndex = 0;                  // the finger id
};
