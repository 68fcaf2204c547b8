/*
 * Draws an element as a plain colour, a whole picture or a picture sliced in nine. Draw handles
 * the first two and passes a textured sprite with a border to DrawSliced. Both take the rectangle
 * from the frame, turn it into screen pixels through the canvas, and cut target and source by the
 * same fraction for a fill, so a partly filled picture is cropped and not squeezed.
 */
#include "engine/ui/Image.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::ui {

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Draw(DrawContext& ctx, const RectFrame& frame) {
    const bool textured = sprite && sprite->texture;
    if (textured && sprite->border.any()) {
        DrawSliced(ctx, frame, FinalColor(ctx.alpha));
        return;
    }
    Rect world = frame.World();
    std::optional<Rect> src;
    if (textured) src = sprite->area.value_or(Rect{0, 0, sprite->width(), sprite->height()});
    // The picture is fitted inside the rectangle and centred. A 200 x 100 sprite in a 300 x 100
    // rectangle has aspect 2 against 3, so the width becomes 200 and x moves by 50.
    if (textured && preserveAspect && sprite->width() > 0 && sprite->height() > 0) {
        const float aspect = sprite->width() / sprite->height();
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
        // The field is public and can be set without SetFillAmount, so it is clamped again here.
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        const float keep = world.width * f;
        // A fill from the right keeps the right edge in place: at 0.25 of a width of 200, 50 units
        // stay and x moves by 150. The source below shifts by the same share.
        if (fillOrigin == FillOrigin::Right) world.x += world.width - keep;
        if (src) {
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

void Image::DrawSliced(DrawContext& ctx, const RectFrame& frame, Color color) {
    const Rect px = ctx.canvas->ToScreen(frame.World());
    // An empty rectangle draws nothing, and past this point the sums that divide below are above
    // zero.
    if (px.width <= 0 || px.height <= 0) return;
    const Rect src = sprite->area.value_or(Rect{0, 0, sprite->width(), sprite->height()});
    const Sprite::Border& b = sprite->border;
    // The border in screen pixels; shrunk alike on both axes where the rectangle is smaller
    // than its corners, so that a round end stays round.
    const float unit = ctx.canvas->scaleFactor() / std::max(sprite->pixelsPerUnit, 1e-3f);
    float left = b.left * unit * frame.scale.x, right = b.right * unit * frame.scale.x;
    float top = b.top * unit * frame.scale.y, bottom = b.bottom * unit * frame.scale.y;
    // The tighter axis sets one factor for all four sides. Left and right of 30 each in a width of
    // 40 give 2/3, so both become 20 and top and bottom shrink by 2/3 too.
    float fit = 1;
    if (left + right > px.width) fit = std::min(fit, px.width / (left + right));
    if (top + bottom > px.height) fit = std::min(fit, px.height / (top + bottom));
    left *= fit;
    right *= fit;
    top *= fit;
    bottom *= fit;
    // Whole pixels at the cuts: the pieces meet without a seam and the corners draw alike at
    // every size.
    auto whole = [](float v) { return std::floor(v + 0.5f); };
    const std::array<float, 4> dx{whole(px.x), whole(px.x + left), whole(px.x + px.width - right),
                                  whole(px.x + px.width)};
    const std::array<float, 4> dy{whole(px.y), whole(px.y + top), whole(px.y + px.height - bottom),
                                  whole(px.y + px.height)};
    // The source cuts use the unshrunk border, so smaller corners on screen still show the whole
    // corner of the picture.
    std::array<float, 4> sx{src.x, src.x + b.left, src.x + src.width - b.right, src.x + src.width};
    std::array<float, 4> sy{src.y, src.y + b.top, src.y + src.height - b.bottom,
                            src.y + src.height};
    // A border that leaves no middle (a disc cut in half) stretches the texels at the cut.
    auto middle = [](std::array<float, 4>& s) {
        if (s[2] > s[1]) return;
        const float cut = (s[1] + s[2]) * 0.5f;
        s[1] = std::max(s[0], cut - 0.5f);
        s[2] = std::min(s[3], cut + 0.5f);
    };
    middle(sx);
    middle(sy);
    // A horizontal fill keeps the part of the whole sliced picture on its side.
    float keep0 = dx[0], keep1 = dx[3];
    if (type == Type::Filled) {
        const float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        // The kept width is rounded too, so the fill edge lands on a whole pixel like the other
        // cuts.
        const float kept = whole((dx[3] - dx[0]) * f);
        if (fillOrigin == FillOrigin::Left)
            keep1 = dx[0] + kept;
        else
            keep0 = dx[3] - kept;
    }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            float x0 = dx[col], x1 = dx[col + 1];
            const float y0 = dy[row], y1 = dy[row + 1];
            float s0 = sx[col], s1 = sx[col + 1];
            // Pieces with no area on screen or in the texture are skipped, which also keeps the
            // division below from dividing by zero.
            if (x1 <= x0 || y1 <= y0 || s1 <= s0 || sy[row + 1] <= sy[row]) continue;
            // Cut by the fill, the source in proportion.
            const float c0 = std::max(x0, keep0), c1 = std::min(x1, keep1);
            if (c1 <= c0) continue;
            const float per = (s1 - s0) / (x1 - x0);
            // s1 is set first because both lines need the old s0. For x 10 to 30 over source 0 to
            // 10, a fill ending at 20 gives per 0.5 and a source of 0 to 5.
            s1 = s0 + (c1 - x0) * per;
            s0 = s0 + (c0 - x0) * per;
            x0 = c0;
            x1 = c1;
            ctx.renderer->DrawTexture(*sprite->texture,
                                      Rect{s0, sy[row], s1 - s0, sy[row + 1] - sy[row]},
                                      Rect{x0, y0, x1 - x0, y1 - y0}, color);
        }
}

} // namespace engine::ui
