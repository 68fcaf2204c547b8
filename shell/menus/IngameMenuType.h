#pragma once
// The screens of a play scene.

#include <cstdint>

enum class IngameMenuType : int32_t { HUDMenu = 0, PauseMenu = 1, SummaryMenu = 2, None = 3 };
