#pragma once
// The renderer over pixels in memory, and the offscreen picture that tests and the headless
// runner draw into.

#include "engine/render/Renderer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine::render {

// Draws into pixels in memory with its own span loops: the same blending as SDL's renderers
// (source over, colour and alpha modulated), several times faster than SDL's software renderer.
// A scaled picture is filtered (coverage over each pixel's footprint), as the GPU path's linear
// filtering does.
class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(int width, int height);
    int width() const override { return pixels_.width; }
    int height() const override { return pixels_.height; }
    void Clear(Color color) override;
    void FillRect(const Rect& pixels, Color color) override;
    void DrawTexture(Texture& texture, const std::optional<Rect>& source, const Rect& dest,
                     Color tint) override;
    void SetClip(const std::optional<Rect>& pixels) override;
    Bitmap ReadPixels() const override { return pixels_; }
    void EndFrame() override;
    const Bitmap& pixels() const { return pixels_; }

private:
    struct Box {
        int x0, y0, x1, y1;
    };
    // A bilinear tap of a scaled draw: two neighbouring texels and the second's weight of 256.
    struct Tap {
        int i0, i1, w;
    };
    // A texture's pixels with their colour multiplied by their alpha, for scaled draws; made
    // again when the texture changes.
    struct Copy {
        std::uint64_t version = 0, lastFrame = 0;
        bool opaque = false;
        Bitmap pixels;
    };
    const Bitmap& Premultiplied(const Texture& texture);
    Box Clipped(const Rect& r) const;
    Bitmap pixels_;
    Box clip_;
    // Kept between draws: no allocation a draw.
    std::vector<Tap> columns_, rows_;
    std::vector<std::uint32_t> line_;
    std::unordered_map<std::uint64_t, Copy> premultiplied_;
    std::uint64_t frame_ = 0;
};

// An offscreen picture of any size that tests and the headless runner draw into when there is
// no display.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height) : renderer_(width, height) {}
    bool ok() const { return renderer_.width() > 0 && renderer_.height() > 0; }
    Renderer& renderer() { return renderer_; }
    Bitmap Pixels() const { return renderer_.ReadPixels(); }
    int width() const { return renderer_.width(); }
    int height() const { return renderer_.height(); }

private:
    SoftwareRenderer renderer_;
};

} // namespace engine::render
