/*
 * Breaks a text into lines, gives each code point a pen position and baseline, and draws the
 * glyphs and the caret from these records. Laid does the measuring and keeps one layout in cache_;
 * the size queries and Draw go through it, so repeated calls with the same inputs cost only a
 * comparison. Layout is in pixels from the rectangle's top left, y down, before the frame's scale.
 * Records and code points share their indices, which is how the caret finds its place.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CodePoints.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {
// A line may break after a space or a zero-width space; the character stays at the end of the line
// it closes.
bool IsBreak(char32_t c) {
    return c == U' ' || c == 0x200B;
}
} // namespace

float Text::pixelsPerUnit() const {
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    return canvas ? canvas->scaleFactor() : 1.0f;
}

const Text::Layout& Text::Laid() {
    const RectTransform* rt = rectTransform();
    return Laid(rt ? rt->Frame() : RectFrame{}, pixelsPerUnit());
}

// Returns a reference into cache_, which the next call with other inputs overwrites. Glyphs are
// measured at a whole pixel size of at least 1: font size 24 at 1.5 pixels per unit gives 36.
const Text::Layout& Text::Laid(const RectFrame& frame, float ppu) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
    const float width = frame.local.width * ppu;
    const float rectHeight = frame.local.height * ppu;
    Layout& c = cache_;
    // A new property that affects the layout must be compared here and stored below, or a change
    // to it would leave the old layout in use.
    if (c.font == font.get() && c.pixelSize == pixelSize && c.width == width &&
        c.height == rectHeight && c.alignment == alignment && c.lineSpacing == lineSpacing &&
        c.overflow == horizontalOverflow && c.text == text_)
        return c;
    c = Layout{};
    c.text = text_;
    c.font = font.get();
    c.pixelSize = pixelSize;
    c.width = width;
    c.height = rectHeight;
    c.alignment = alignment;
    c.lineSpacing = lineSpacing;
    c.overflow = horizontalOverflow;
    c.ppu = ppu;
    c.codePoints = CodePoints::Decode(text_);
    const std::u32string& cps = c.codePoints;
    const size_t n = cps.size();
    c.records.resize(n);
    if (!font) return c;
    render::GlyphAtlas& atlas = font->Atlas(pixelSize);
    std::vector<float> adv(n);
    for (size_t i = 0; i < n; ++i) adv[i] = cps[i] == U'\n' ? 0 : atlas.Get(cps[i]).advance;

    // Lines as [start, end) ranges of code points.
    std::vector<std::pair<size_t, size_t>> lines;
    const bool wrap = horizontalOverflow == HorizontalOverflow::Wrap;
    size_t start = 0;
    long lastBreak = -1;
    float x = 0;
    for (size_t i = 0; i < n; ++i) {
        const char32_t ch = cps[i];
        if (ch == U'\n') {
            lines.emplace_back(start, i + 1);
            start = i + 1;
            x = 0;
            lastBreak = -1;
            continue;
        }
        // Break characters may hang over the edge, and i > start keeps at least one code point on
        // a line however narrow the width. With width 50 and 10 per character, "abc defg" reaches
        // 50 at "d"; "e" would make 60, so the cut falls after the space and "d" is measured again
        // on the new line. A word without a break is split before the character that overflows.
        if (wrap && i > start && !IsBreak(ch) && x + adv[i] > width + 0.01f) {
            if (lastBreak >= static_cast<long>(start)) {
                const size_t cut = static_cast<size_t>(lastBreak) + 1;
                lines.emplace_back(start, cut);
                start = cut;
                x = 0;
                for (size_t k = start; k < i; ++k) x += adv[k];
            } else {
                lines.emplace_back(start, i);
                start = i;
                x = 0;
            }
            lastBreak = -1;
        }
        x += adv[i];
        if (IsBreak(ch)) lastBreak = static_cast<long>(i);
    }
    // The last line is added even when empty: no text gives one line, and "a" with a newline gives
    // two.
    lines.emplace_back(start, n);

    c.lineHeight = static_cast<float>(atlas.lineHeight()) * lineSpacing;
    c.lines = static_cast<int>(lines.size());
    const float blockHeight = c.lineHeight * static_cast<float>(c.lines);
    // The alignment's number is read as row times 3 plus column, so its enumerators must keep that
    // order: 5 gives row 1 (middle) and column 2 (right).
    const int vertical = static_cast<int>(alignment) / 3;
    const int horizontal = static_cast<int>(alignment) % 3;
    c.blockTop = vertical == 0   ? 0
                 : vertical == 1 ? (rectHeight - blockHeight) * 0.5f
                                 : rectHeight - blockHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        auto [a, b] = lines[li];
        size_t visibleEnd = b;
        // Trailing breaks do not count for alignment. With width 100 and 10 per character, a
        // centred "abcd " starts at 30, not 25; the space still gets a record.
        while (visibleEnd > a && (IsBreak(cps[visibleEnd - 1]) || cps[visibleEnd - 1] == U'\n'))
            --visibleEnd;
        float lineWidth = 0;
        for (size_t k = a; k < visibleEnd; ++k) lineWidth += adv[k];
        float full = 0;
        for (size_t k = a; k < b; ++k) full += adv[k];
        c.maxLineWidth = std::max(c.maxLineWidth, full);
        float pen = horizontal == 0   ? 0
                    : horizontal == 1 ? (width - lineWidth) * 0.5f
                                      : width - lineWidth;
        const float baseline = c.blockTop + c.lineHeight * static_cast<float>(li) +
                               static_cast<float>(atlas.ascender());
        for (size_t k = a; k < b; ++k) {
            c.records[k] = {pen, baseline, adv[k], static_cast<int>(li)};
            pen += adv[k];
        }
    }
    return c;
}

const std::vector<CharRecord>& Text::characters() {
    return Laid().records;
}

int Text::lineCount() {
    return Laid().lines;
}

std::vector<Text::LineBand> Text::lineBands() {
    const Layout& l = Laid();
    std::vector<LineBand> bands(static_cast<size_t>(l.lines));
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i] = {l.blockTop + l.lineHeight * static_cast<float>(i), l.lineHeight};
    return bands;
}

// Ignores wrapping but counts trailing spaces, then turns pixels back into canvas units: 180
// pixels at 1.5 per unit give 120.
float Text::preferredWidth() {
    const Layout& l = Laid();
    // Unwrapped: the widest line between hard breaks.
    if (!font) return 0;
    float best = 0, x = 0;
    render::GlyphAtlas& atlas = font->Atlas(l.pixelSize);
    for (char32_t ch : l.codePoints) {
        if (ch == U'\n') {
            best = std::max(best, x);
            x = 0;
        } else {
            x += atlas.Get(ch).advance;
        }
    }
    return std::max(best, x) / l.ppu;
}

// Counts the lines as wrapped at the present width, so the width must be set before this is asked.
float Text::preferredHeight() {
    const Layout& l = Laid();
    return l.lineHeight * static_cast<float>(l.lines) / l.ppu;
}

// The frame's scale is applied to the finished layout, positions and glyph sizes alike, so scaling
// an object does not wrap its text anew.
void Text::Draw(DrawContext& ctx, const RectFrame& frame) {
    if (!font) return;
    const Layout& l = Laid(frame, ctx.canvas->scaleFactor());
    const Rect box = ctx.canvas->ToScreen(frame.World());
    const float sx = frame.scale.x, sy = frame.scale.y;
    const Color col = FinalColor(ctx.alpha);
    render::GlyphAtlas& atlas = font->Atlas(l.pixelSize);
    render::Texture& tex = *atlas.texture();
    for (size_t i = 0; i < l.codePoints.size(); ++i) {
        const render::Glyph& g = atlas.Get(l.codePoints[i]);
        if (!g.present || g.width == 0) continue;
        const CharRecord& r = l.records[i];
        const Rect dst{box.x + (r.cursorX + static_cast<float>(g.bearingX)) * sx,
                       box.y + (r.baseline - static_cast<float>(g.bearingY)) * sy,
                       static_cast<float>(g.width) * sx, static_cast<float>(g.height) * sy};
        ctx.renderer->DrawTexture(tex,
                                  Rect{static_cast<float>(g.x), static_cast<float>(g.y),
                                       static_cast<float>(g.width), static_cast<float>(g.height)},
                                  dst, col);
    }
    if (caretIndex >= 0) {
        float cx = 0, base = l.blockTop + static_cast<float>(atlas.ascender());
        const size_t n = l.records.size();
        if (n > 0) {
            const size_t k = std::min(static_cast<size_t>(caretIndex), n);
            const CharRecord& r = k < n ? l.records[k] : l.records[n - 1];
            cx = k < n ? r.cursorX : r.cursorX + r.width;
            base = r.baseline;
            // The newline's record lies on the line it ends, so a caret after it has to step down
            // to the empty line that follows.
            if (k == n && l.codePoints[n - 1] == U'\n') {
                cx = 0;
                base += l.lineHeight;
            }
        } else {
            const int horizontal = static_cast<int>(alignment) % 3;
            cx = horizontal == 0 ? 0 : horizontal == 1 ? l.width * 0.5f : l.width;
        }
        // The caret spans the font's ascender to its descender and stays at least one pixel wide
        // when scaled down: at scale 0.3, 0.6 becomes 1.
        const float top = base - static_cast<float>(atlas.ascender());
        ctx.renderer->FillRect({box.x + cx * sx, box.y + top * sy, std::max(1.0f, 2.0f * sx),
                                (static_cast<float>(atlas.ascender() - atlas.descender())) * sy},
                               col);
    }
}

} // namespace engine::ui
