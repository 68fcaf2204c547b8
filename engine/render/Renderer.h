#pragma once
// Drawing over an SDL renderer: filled rectangles, textures with tint and alpha, a clip rectangle,
// reading the pixels back. Works the same on a window and on an offscreen surface.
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
    // Draws into `sdl`, which stays the caller's.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const;
    int height() const;
    SDL_Renderer* sdl() const { return sdl_; }

    void Clear(Color color);
    void FillRect(const Rect& pixels, Color color);
    // `source` in texture pixels (the whole texture when absent).
    void DrawTexture(Texture& texture, const std::optional<Rect>& source, const Rect& dest,
                     Color tint);
    void SetClip(const std::optional<Rect>& pixels);
    Bitmap ReadPixels() const;
    // Frees uploads of textures not drawn for a while; call once a frame.
    void EndFrame();

    std::uint64_t drawCalls() const { return drawCalls_; }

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
    std::uint64_t drawCalls_ = 0;
};

// An offscreen surface of any size with a software renderer: what tests and the headless runner
// draw into when there is no display.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    Renderer& renderer() { return *renderer_; }
    Bitmap Pixels() const { return renderer_->ReadPixels(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    void* surface_ = nullptr; // SDL_Surface
    SDL_Renderer* sdl_ = nullptr;
    std::optional<Renderer> renderer_storage_;
    Renderer* renderer_ = nullptr;
};

} // namespace engine::render
