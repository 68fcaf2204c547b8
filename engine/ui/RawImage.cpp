/*
 * Draws a texture, or the part chosen by uvRect, over the component's rectangle in screen pixels,
 * or a plain colour fill without a texture.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void RawImage::Draw(DrawContext& ctx, const RectFrame& frame) {
    const Rect px = ctx.canvas->ToScreen(frame.World());
    const Color c = FinalColor(ctx.alpha);
    if (!texture) {
        ctx.renderer->FillRect(px, c);
        return;
    }
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // Fractions become texels: x 0.5 of a 256 wide texture starts at 128.
    const Rect src{uvRect.x * w, uvRect.y * h, uvRect.width * w, uvRect.height * h};
    ctx.renderer->DrawTexture(*texture, src, px, c);
}

} // namespace engine::ui
