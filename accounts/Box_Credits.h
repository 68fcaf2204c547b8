#pragma once
// The credits box: what the design puts in it, and a back button.

#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"

class Box_Credits : public HUDBox {
    ENGINE_COMPONENT(Box_Credits)
public:
    static Box_Credits* instance() { return engine::SceneSingleton<Box_Credits>::instance(); }
};
