#pragma once
// What an item animator changes.

#include <cstdint>

enum class UI_AnimationType : int32_t { Movement = 0, Scale = 1, Alpha = 2, ScaleAndFade = 3 };
