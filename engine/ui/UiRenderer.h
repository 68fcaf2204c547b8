#pragma once
// Draws every canvas of a world: layout first, then each element in tree order with its canvas
// groups' alpha, its tint, its masks' clipping and its scale.

#include "engine/core/Math.h"

namespace engine {
class World;
}
namespace engine::render {
class Renderer;
}

namespace engine::ui {

class UiRenderer {
public:
    static void Draw(const World& world, render::Renderer& renderer,
                     Color background = {0, 0, 0, 1});
};

} // namespace engine::ui
