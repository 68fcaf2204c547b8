#pragma once
// Clips everything below it to its rectangle. Its own graphic is drawn unless told otherwise.

#include "engine/core/Behaviour.h"

namespace engine::ui {

class Mask : public Behaviour {
    ENGINE_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;
};

} // namespace engine::ui
