/*
 * Draws a sprite or a plain coloured rectangle. Draw first shrinks the world rectangle to the
 * picture's aspect, then cuts it to the fill fraction, and converts it to screen pixels last.
 */
#include "engine/ui/Image.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine::ui {

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(DrawContext& ctx, const RectFrame& frame) {
    Rect world = frame.World();
    std::optional<Rect> src;
    const bool textured = sprite && sprite->texture;
    if (textured) src = sprite->area.value_or(Rect{0, 0, sprite->width(), sprite->height()});
    if (textured && preserveAspect && sprite->width() > 0 && sprite->height() > 0) {
        const float aspect = sprite->width() / sprite->height();
        // A 200 x 100 frame with a square sprite becomes 100 x 100, moved right by 50 to stay
        // centred.
        if (world.width / world.height > aspect) {
            const float w = world.height * aspect;
            world.x += (world.width - w) * 0.5f;
            world.width = w;
        } else {
            const float h = world.width / aspect;
            world.y += (world.height - h) * 0.5f;
            world.height = h;
        }
    }
    if (type == Type::Filled) {
        // Clamped again because fillAmount is public and can be set without SetFillAmount.
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        const float keep = world.width * f;
        if (fillOrigin == FillOrigin::Right) world.x += world.width - keep;
        if (src) {
            // The source is cut by the same fraction as the target, so the picture is cropped, not
            // squeezed: at 0.25 a 200 pixel source keeps 50, starting 150 in when filled from the
            // right.
            const float keepSrc = src->width * f;
            if (fillOrigin == FillOrigin::Right) src->x += src->width - keepSrc;
            src->width = keepSrc;
        }
        world.width = keep;
    }
    const Rect px = ctx.canvas->ToScreen(world);
    const Color c = FinalColor(ctx.alpha);
    if (textured)
        ctx.renderer->DrawTexture(*sprite->texture, src, px, c);
    else
        ctx.renderer->FillRect(px, c);
}

} // namespace engine::ui
