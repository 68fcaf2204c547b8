#pragma once
// Drawing: filled rectangles, textures with tint and alpha, a clip rectangle, reading the
// pixels back; over an SDL renderer (a window) or over pixels in memory (offscreen).
// Coordinates are screen pixels, origin top left, y down.

#include "engine/core/Math.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::render {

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

// Draws over an SDL renderer (a window's).
class SdlRenderer : public Renderer {
public:
    // Draws into `sdl`, which stays the caller's.
    explicit SdlRenderer(SDL_Renderer* sdl);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }
    int width() const override;
    int height() const override;
    void Clear(Color color) override;
    void FillRect(const Rect& pixels, Color color) override;
    void DrawTexture(Texture& texture, const std::optional<Rect>& source, const Rect& dest,
                     Color tint) override;
    void SetClip(const std::optional<Rect>& pixels) override;
    Bitmap ReadPixels() const override;
    // Frees uploads of textures not drawn for a while.
    void EndFrame() override;

private:
    SDL_Texture* Upload(Texture& texture);
    struct Uploaded {
        SDL_Texture* sdl = nullptr;
        std::uint64_t version = 0;
        std::uint64_t lastFrame = 0;
        int width = 0, height = 0;
    };
    SDL_Renderer* sdl_;
    std::unordered_map<std::uint64_t, Uploaded> uploads_;
    std::uint64_t frame_ = 0;
};

// Draws into pixels in memory with its own span loops: the same blending as SDL's renderers
// (source over, colour and alpha modulated), several times faster than SDL's software renderer.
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
    const Bitmap& pixels() const { return pixels_; }

private:
    struct Box {
        int x0, y0, x1, y1;
    };
    Box Clipped(const Rect& r) const;
    Bitmap pixels_;
    Box clip_;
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
