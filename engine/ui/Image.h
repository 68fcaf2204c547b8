#pragma once
// A picture (a sprite: part of a texture) or a plain colour, tinted; optionally filled
// horizontally to a fraction (progress bars, karaoke fills) and kept at the picture's aspect.
// A sprite with a border is drawn sliced in nine: its corners keep their size, its edges
// stretch along one axis and its middle along both, so rounded panels keep round ends at any
// size.

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <optional>

namespace engine::ui {

struct Sprite {
    // Texture pixels from each side of the area; all zero draws the sprite stretched whole.
    struct Border {
        float left = 0, top = 0, right = 0, bottom = 0;
        bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    };
    std::shared_ptr<render::Texture> texture;
    std::optional<Rect> area; // texture pixels; the whole texture when absent
    Border border;
    // Texture pixels per canvas unit of the border: a picture drawn at twice the size it is
    // shown at keeps sharp corners on large screens.
    float pixelsPerUnit = 1;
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
    // Ignored by a sliced sprite, which fills its rectangle.
    bool preserveAspect = false;

    void SetFillAmount(float amount);
    void Draw(DrawContext& context, const RectFrame& frame) override;

private:
    void DrawSliced(DrawContext& context, const RectFrame& frame, Color color);
};

} // namespace engine::ui
