#pragma once
// Drawing: filled rectangles, textures with tint and alpha, a clip rectangle, reading the
// pixels back. One implementation per backend: SdlRenderer (a window) and SoftwareRenderer
// (pixels in memory, offscreen). Coordinates are screen pixels, origin top left, y down.

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace engine::render {

// A colour channel of 0..1 as the byte every backend blends with.
inline std::uint8_t ColorByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;

    virtual void Clear(Color color) = 0;
    virtual void FillRect(const Rect& pixels, Color color) = 0;
    // `source` in texture pixels (the whole texture when absent).
    virtual void DrawTexture(Texture& texture, const std::optional<Rect>& source, const Rect& dest,
                             Color tint) = 0;
    virtual void SetClip(const std::optional<Rect>& pixels) = 0;
    virtual Bitmap ReadPixels() const = 0;
    // Called once a frame, after drawing.
    virtual void EndFrame() {}

    std::uint64_t drawCalls() const { return drawCalls_; }

protected:
    std::uint64_t drawCalls_ = 0;
};

} // namespace engine::render
