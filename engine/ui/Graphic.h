#pragma once
// The base of every visible UI element: a colour, a tint that controls set (pressed, disabled),
// and whether it catches touches.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

#include <optional>

namespace engine::render {
class Renderer;
}

namespace engine::ui {

class Canvas;

struct DrawContext {
    render::Renderer* renderer = nullptr;
    const Canvas* canvas = nullptr;
    float alpha = 1;          // from the canvas groups above
    std::optional<Rect> clip; // screen pixels, from the masks above
};

class Graphic : public Behaviour {
public:
    static constexpr std::string_view StaticTypeName = "Graphic";
    std::string_view TypeName() const override { return StaticTypeName; }

    Color color{1, 1, 1, 1};
    // Multiplied into the colour; a control's transition sets it.
    Color tint{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Color FinalColor(float alpha) const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
    }
    virtual void Draw(DrawContext& context, const RectFrame& frame) = 0;
};

} // namespace engine::ui
