#pragma once
// The renderer over an SDL renderer (a window's).

#include "engine/render/Renderer.h"

#include <cstdint>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::render {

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

} // namespace engine::render
