#pragma once
// A whole texture (a downloaded picture, a video frame), drawn over its rectangle.

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine::ui {

class RawImage : public Graphic {
    ENGINE_COMPONENT(RawImage)
public:
    std::shared_ptr<render::Texture> texture;
    // The part of the texture shown, as fractions.
    Rect uvRect{0, 0, 1, 1};

    void Draw(DrawContext& context, const RectFrame& frame) override;
};

} // namespace engine::ui
