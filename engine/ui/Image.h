#pragma once
// A picture (a sprite: part of a texture) or a plain colour, tinted; optionally filled
// horizontally to a fraction (progress bars, karaoke fills) and kept at the picture's aspect.

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <optional>

namespace engine::ui {

struct Sprite {
    std::shared_ptr<render::Texture> texture;
    std::optional<Rect> area; // texture pixels; the whole texture when absent
    float width() const { return area ? area->width : texture ? texture->width() : 0; }
    float height() const { return area ? area->height : texture ? texture->height() : 0; }
};

class Image : public Graphic {
    ENGINE_COMPONENT(Image)
public:
    enum class Type { Simple, Filled };
    enum class FillOrigin { Left, Right };

    std::optional<Sprite> sprite;
    Type type = Type::Simple;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;
    bool preserveAspect = false;

    void SetFillAmount(float amount);
    void Draw(DrawContext& context, const RectFrame& frame) override;
};

} // namespace engine::ui
