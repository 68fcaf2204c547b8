#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine::render {
namespace {
std::uint8_t Byte(float v) {
    return ColorByte(v);
}
// x * y / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t y) {
    const std::uint32_t t = x * y + 128;
    // Adding t >> 8 turns the division by 256 into one by 255: 255 * 255 gives t = 65153, which
    // alone shifts to 254, and with that 254 added to 255.
    return (t + (t >> 8)) >> 8;
}
// Source over, with colour not premultiplied. The two products cannot exceed a and 255 - a, so
// their sum fits a byte: 200 over 100 at alpha 128 gives 100 + 50 = 150.
inline void Blend(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                  std::uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = 255;
        return;
    }
    const std::uint32_t ia = 255 - a;
    d[0] = static_cast<std::uint8_t>(Mul255(r, a) + Mul255(d[0], ia));
    d[1] = static_cast<std::uint8_t>(Mul255(g, a) + Mul255(d[1], ia));
    d[2] = static_cast<std::uint8_t>(Mul255(b, a) + Mul255(d[2], ia));
    d[3] = static_cast<std::uint8_t>(a + Mul255(d[3], ia));
}
int Round(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}
} // namespace

// pixels_ must stay declared before clip_, which reads its size; members are initialised in
// declaration order.
SoftwareRenderer::SoftwareRenderer(int width, int height)
    : pixels_(std::max(0, width), std::max(0, height)), clip_{0, 0, pixels_.width, pixels_.height} {
}

// The box excludes x1 and y1 and may come out inverted when nothing is left, so callers test x0 >=
// x1 and y0 >= y1 before looping. Edges are rounded, not sizes, so rectangles that share an edge
// neither overlap nor leave a gap.
SoftwareRenderer::Box SoftwareRenderer::Clipped(const Rect& r) const {
    Box b{Round(r.x), Round(r.y), Round(r.x + r.width), Round(r.y + r.height)};
    b.x0 = std::max(b.x0, clip_.x0);
    b.y0 = std::max(b.y0, clip_.y0);
    b.x1 = std::min(b.x1, clip_.x1);
    b.y1 = std::min(b.y1, clip_.y1);
    return b;
}

void SoftwareRenderer::Clear(Color c) {
    if (pixels_.empty()) return;
    const std::uint8_t px[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    std::uint32_t word;
    // Copying the bytes keeps r, g, b, a in memory order on little- and big-endian machines alike.
    std::memcpy(&word, px, 4);
    // One row by words, then whole rows copied.
    std::uint8_t* first = pixels_.at(0, 0);
    std::uint32_t* row = reinterpret_cast<std::uint32_t*>(first);
    std::fill(row, row + pixels_.width, word);
    const size_t stride = static_cast<size_t>(pixels_.width) * 4;
    for (int y = 1; y < pixels_.height; ++y) std::memcpy(pixels_.at(0, y), first, stride);
}

void SoftwareRenderer::FillRect(const Rect& r, Color c) {
    const Box b = Clipped(r);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const std::uint32_t cr = Byte(c.r), cg = Byte(c.g), cb = Byte(c.b), ca = Byte(c.a);
    if (ca == 0) return;
    if (ca == 255) {
        const std::uint8_t px[4] = {static_cast<std::uint8_t>(cr), static_cast<std::uint8_t>(cg),
                                    static_cast<std::uint8_t>(cb), 255};
        std::uint32_t word;
        std::memcpy(&word, px, 4);
        auto* first = reinterpret_cast<std::uint32_t*>(pixels_.at(b.x0, b.y0));
        std::fill(first, first + (b.x1 - b.x0), word);
        for (int y = b.y0 + 1; y < b.y1; ++y)
            std::memcpy(pixels_.at(b.x0, y), first, static_cast<size_t>(b.x1 - b.x0) * 4);
    } else {
        for (int y = b.y0; y < b.y1; ++y) {
            std::uint8_t* d = pixels_.at(b.x0, y);
            for (int x = b.x0; x < b.x1; ++x, d += 4) Blend(d, cr, cg, cb, ca);
        }
    }
    ++drawCalls_;
}

void SoftwareRenderer::DrawTexture(Texture& texture, const std::optional<Rect>& source,
                                   const Rect& dest, Color tint) {
    const Bitmap& src = texture.pixels();
    if (src.empty() || dest.width <= 0 || dest.height <= 0) return;
    const Rect s =
        source.value_or(Rect{0, 0, static_cast<float>(src.width), static_cast<float>(src.height)});
    const int sx0 = Round(s.x), sy0 = Round(s.y);
    const int sw = Round(s.x + s.width) - sx0, sh = Round(s.y + s.height) - sy0;
    if (sw <= 0 || sh <= 0) return;
    const int dx0 = Round(dest.x), dy0 = Round(dest.y);
    const int dw = Round(dest.x + dest.width) - dx0, dh = Round(dest.y + dest.height) - dy0;
    if (dw <= 0 || dh <= 0) return;
    const Box b = Clipped(dest);
    if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
    const std::uint32_t tr = Byte(tint.r), tg = Byte(tint.g), tb = Byte(tint.b), ta = Byte(tint.a);
    if (ta == 0) return;
    const bool white = tr == 255 && tg == 255 && tb == 255;
    if (sw == dw && sh == dh) {
        // Unscaled (glyphs, most pictures): source and destination step together.
        for (int y = b.y0; y < b.y1; ++y) {
            const int syy = sy0 + (y - dy0);
            if (syy < 0 || syy >= src.height) continue;
            std::uint8_t* d = pixels_.at(b.x0, y);
            for (int x = b.x0; x < b.x1; ++x, d += 4) {
                const int sxx = sx0 + (x - dx0);
                if (sxx < 0 || sxx >= src.width) continue;
                const std::uint8_t* p = src.at(sxx, syy);
                if (p[3] == 0) continue;
                const std::uint32_t a = ta == 255 ? p[3] : Mul255(p[3], ta);
                if (white)
                    Blend(d, p[0], p[1], p[2], a);
                else
                    Blend(d, Mul255(p[0], tr), Mul255(p[1], tg), Mul255(p[2], tb), a);
            }
        }
        ++drawCalls_;
        return;
    }
    // Scaled: each pixel is the source's coverage over its footprint, so that edges stay
    // smooth at every size. Bilinear taps (one when enlarged, more when shrunk, spread over the
    // footprint) over premultiplied texels, so that clear pixels lend no colour; never past the
    // source rectangle, so that the neighbours in a texture do not bleed in. Separable: each
    // row's source rows are filtered once into a line, which the row's pixels then filter.
    const int minX = std::clamp(static_cast<int>(std::floor(s.x)), 0, src.width - 1);
    const int maxX =
        std::clamp(static_cast<int>(std::ceil(s.x + s.width)) - 1, minX, src.width - 1);
    const int minY = std::clamp(static_cast<int>(std::floor(s.y)), 0, src.height - 1);
    const int maxY =
        std::clamp(static_cast<int>(std::ceil(s.y + s.height)) - 1, minY, src.height - 1);
    // A source of one colour (the middle of a sliced panel) is a filled rectangle.
    if ((maxX - minX + 1) * (maxY - minY + 1) <= 64) {
        const std::uint8_t* first = src.at(minX, minY);
        bool uniform = true;
        for (int y = minY; y <= maxY && uniform; ++y)
            for (int x = minX; x <= maxX; ++x)
                if (std::memcmp(src.at(x, y), first, 4) != 0) {
                    uniform = false;
                    break;
                }
        if (uniform) {
            const Color c{tint.r * first[0] / 255.0f, tint.g * first[1] / 255.0f,
                          tint.b * first[2] / 255.0f, tint.a * first[3] / 255.0f};
            FillRect(dest, c);
            return;
        }
    }
    // A tap a source pixel across the footprint (one up to one and a half times smaller, as a
    // GPU's linear filtering), at most 8 each way: past that it is sampled more sparsely.
    const float ratioX = s.width / dest.width, ratioY = s.height / dest.height;
    const int tapsX = std::clamp(static_cast<int>(std::lround(ratioX)), 1, 8);
    const int tapsY = std::clamp(static_cast<int>(std::lround(ratioY)), 1, 8);
    // Per column (and per row) and tap: the two texels and the second one's weight of 256.
    auto taps = [](std::vector<Tap>& out, int from, int to, float origin, float start, float ratio,
                   int count, int lo, int hi) {
        out.clear();
        for (int v = from; v < to; ++v)
            for (int k = 0; k < count; ++k) {
                const float at = start + (v + 0.5f - origin) * ratio +
                                 ((k + 0.5f) / static_cast<float>(count) - 0.5f) * ratio - 0.5f;
                const float f0 = std::floor(at);
                const int i0 = static_cast<int>(f0);
                const int w = static_cast<int>(std::lround((at - f0) * 256.0f));
                out.push_back(Tap{std::clamp(i0, lo, hi), std::clamp(i0 + 1, lo, hi), w});
            }
    };
    taps(columns_, b.x0, b.x1, dest.x, s.x, ratioX, tapsX, minX, maxX);
    taps(rows_, b.y0, b.y1, dest.y, s.y, ratioY, tapsY, minY, maxY);
    const Bitmap& pre = Premultiplied(texture);
    const int span = maxX - minX + 1;
    line_.resize(static_cast<size_t>(span) * 4);
    // Sums of a line are premultiplied bytes times 256 * tapsY; of a pixel, times 65536 * taps.
    const std::uint32_t whole = 65536u * static_cast<std::uint32_t>(tapsX * tapsY);
    const std::uint32_t half = whole / 2;
    // Dividing by a power of two is a shift (the common tap counts: 1, 2, 4).
    const int shift = std::has_single_bit(whole) ? std::countr_zero(whole) : 0;
    for (int y = b.y0; y < b.y1; ++y) {
        const Tap* ty = &rows_[static_cast<size_t>(y - b.y0) * tapsY];
        std::fill(line_.begin(), line_.end(), 0u);
        for (int j = 0; j < tapsY; ++j) {
            const std::uint8_t* r0 = pre.at(minX, ty[j].i0);
            const std::uint8_t* r1 = pre.at(minX, ty[j].i1);
            const std::uint32_t w1 = static_cast<std::uint32_t>(ty[j].w), w0 = 256 - w1;
            std::uint32_t* l = line_.data();
            for (int x = 0; x < span * 4; ++x) l[x] += r0[x] * w0 + r1[x] * w1;
        }
        std::uint8_t* d = pixels_.at(b.x0, y);
        const Tap* tx = columns_.data();
        for (int x = b.x0; x < b.x1; ++x, d += 4, tx += tapsX) {
            std::uint32_t sr = 0, sg = 0, sb = 0, sa = 0;
            for (int i = 0; i < tapsX; ++i) {
                const std::uint32_t* c0 = &line_[static_cast<size_t>(tx[i].i0 - minX) * 4];
                const std::uint32_t* c1 = &line_[static_cast<size_t>(tx[i].i1 - minX) * 4];
                const std::uint32_t w1 = static_cast<std::uint32_t>(tx[i].w), w0 = 256 - w1;
                sr += c0[0] * w0 + c1[0] * w1;
                sg += c0[1] * w0 + c1[1] * w1;
                sb += c0[2] * w0 + c1[2] * w1;
                sa += c0[3] * w0 + c1[3] * w1;
            }
            if (sa == 0) continue;
            std::uint32_t a = shift ? (sa + half) >> shift : (sa + half) / whole;
            if (a == 0) continue;
            std::uint32_t r = shift ? (sr + half) >> shift : (sr + half) / whole;
            std::uint32_t g = shift ? (sg + half) >> shift : (sg + half) / whole;
            std::uint32_t bl = shift ? (sb + half) >> shift : (sb + half) / whole;
            // Premultiplied: back to straight for the blend where the picture is see-through.
            if (a < 255) {
                r = std::min<std::uint32_t>(r * 255 / a, 255);
                g = std::min<std::uint32_t>(g * 255 / a, 255);
                bl = std::min<std::uint32_t>(bl * 255 / a, 255);
            }
            if (!white) {
                r = Mul255(r, tr);
                g = Mul255(g, tg);
                bl = Mul255(bl, tb);
            }
            if (ta != 255) a = Mul255(a, ta);
            Blend(d, r, g, bl, a);
        }
    }
    ++drawCalls_;
}

const Bitmap& SoftwareRenderer::Premultiplied(const Texture& texture) {
    Copy& c = premultiplied_[texture.id()];
    c.lastFrame = frame_;
    const Bitmap& src = texture.pixels();
    if (c.version == texture.version()) return c.opaque ? src : c.pixels;
    c.version = texture.version();
    // An opaque picture (a video's, a photo) is its own premultiplied form: no copy.
    c.opaque = true;
    for (size_t k = 3; k < src.rgba.size() && c.opaque; k += 4) c.opaque = src.rgba[k] == 255;
    if (c.opaque) {
        c.pixels = Bitmap();
        return src;
    }
    c.pixels = Bitmap(src.width, src.height);
    for (size_t k = 0; k < src.rgba.size(); k += 4) {
        const std::uint32_t a = src.rgba[k + 3];
        c.pixels.rgba[k] = static_cast<std::uint8_t>(Mul255(src.rgba[k], a));
        c.pixels.rgba[k + 1] = static_cast<std::uint8_t>(Mul255(src.rgba[k + 1], a));
        c.pixels.rgba[k + 2] = static_cast<std::uint8_t>(Mul255(src.rgba[k + 2], a));
        c.pixels.rgba[k + 3] = static_cast<std::uint8_t>(a);
    }
    return c.pixels;
}

void SoftwareRenderer::EndFrame() {
    ++frame_;
    // A copy not drawn for a while goes (a texture that died, a picture no longer shown).
    std::erase_if(premultiplied_,
                  [&](const auto& entry) { return frame_ - entry.second.lastFrame > 300; });
}

void SoftwareRenderer::SetClip(const std::optional<Rect>& r) {
    if (!r) {
        clip_ = {0, 0, pixels_.width, pixels_.height};
        return;
    }
    // Replaces the earlier clip rather than narrowing it. A rectangle off the bitmap gives an
    // inverted box: x 150 and width 20 on 100 columns give 150 to 100, so nothing is drawn.
    clip_ = {std::max(0, Round(r->x)), std::max(0, Round(r->y)),
             std::min(pixels_.width, Round(r->x + r->width)),
             std::min(pixels_.height, Round(r->y + r->height))};
}

} // namespace engine::render
