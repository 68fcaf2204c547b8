/*
 * Draws rectangles and textures through an SDL renderer, keeping an SDL copy of each drawn texture
 * in uploads_ under the texture's id. DrawTexture gets that copy from Upload, which sends pixels
 * again only when the version has changed and stamps the entry with the current frame. EndFrame
 * advances the frame count and drops entries whose stamp has grown old, so copies are freed only
 * if it keeps being called.
 */
#include "engine/render/SdlRenderer.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {
namespace {
Uint8 Byte(float v) {
    return ColorByte(v);
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl) : sdl_(sdl) {
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

// SDL frees a renderer's textures along with it, so this object must go before the caller destroys
// sdl_.
SdlRenderer::~SdlRenderer() {
    for (auto& [id, u] : uploads_)
        if (u.sdl) SDL_DestroyTexture(u.sdl);
}

int SdlRenderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return w;
}

int SdlRenderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    return h;
}

void SdlRenderer::Clear(Color c) {
    // The clip stays off afterwards: later draws reach the whole target until SetClip is called
    // again.
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(sdl_);
}

void SdlRenderer::FillRect(const Rect& r, Color c) {
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    // The rounded byte decides what counts as opaque: an alpha of 0.999 gives 254.7, so 255, and
    // is drawn without blending.
    const Uint8 a = Byte(c.a);
    SDL_SetRenderDrawColor(sdl_, Byte(c.r), Byte(c.g), Byte(c.b), a);
    // An opaque fill replaces what is below: the same picture as blending, without the per-pixel
    // arithmetic (the software renderer then fills rows at memory speed).
    SDL_SetRenderDrawBlendMode(sdl_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect fr{r.x, r.y, r.width, r.height};
    SDL_RenderFillRectF(sdl_, &fr);
    ++drawCalls_;
}

SDL_Texture* SdlRenderer::Upload(Texture& texture) {
    // A first draw creates the entry with a null sdl. It stays null if there are no pixels or
    // creation fails, so the next draw tries again.
    Uploaded& u = uploads_[texture.id()];
    u.lastFrame = frame_;
    if (u.sdl && u.version == texture.version()) return u.sdl;
    const Bitmap& px = texture.pixels();
    if (px.empty()) return nullptr;
    // A changed picture of the same size reuses its SDL texture; a new size needs a new one.
    if (!u.sdl || u.width != px.width || u.height != px.height) {
        if (u.sdl) SDL_DestroyTexture(u.sdl);
        u.sdl = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, px.width,
                                  px.height);
        if (!u.sdl) {
            Log::Error(std::string("texture upload failed: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(u.sdl, SDL_BLENDMODE_BLEND);
        // Scaled pictures are filtered, as the software renderer filters them: smooth edges.
        SDL_SetTextureScaleMode(u.sdl, SDL_ScaleModeLinear);
        u.width = px.width;
        u.height = px.height;
    }
    SDL_UpdateTexture(u.sdl, nullptr, px.rgba.data(), px.width * 4);
    u.version = texture.version();
    return u.sdl;
}

void SdlRenderer::DrawTexture(Texture& texture, const std::optional<Rect>& source, const Rect& dest,
                              Color tint) {
    if (tint.a <= 0 || dest.width <= 0 || dest.height <= 0) return;
    SDL_Texture* t = Upload(texture);
    if (!t) return;
    // The tint stays on the shared SDL texture, so it is set at every draw; otherwise the previous
    // draw's tint would carry over.
    SDL_SetTextureColorMod(t, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(t, Byte(tint.a));
    SDL_FRect d{dest.x, dest.y, dest.width, dest.height};
    // Drawn at its own size (glyphs, most pictures), a picture sits on whole pixels, so that
    // linear filtering leaves it sharp.
    const float sw = source ? source->width : static_cast<float>(texture.width());
    const float sh = source ? source->height : static_cast<float>(texture.height());
    // For example, a source 16 wide drawn at x 10.4 with width 16.3 lands at x 10, width 16.
    if (std::lround(sw) == std::lround(dest.width) && std::lround(sh) == std::lround(dest.height)) {
        d.x = std::floor(dest.x + 0.5f);
        d.y = std::floor(dest.y + 0.5f);
        d.w = static_cast<float>(std::lround(sw));
        d.h = static_cast<float>(std::lround(sh));
    }
    if (source) {
        const SDL_Rect s{static_cast<int>(std::lround(source->x)),
                         static_cast<int>(std::lround(source->y)),
                         static_cast<int>(std::lround(source->width)),
                         static_cast<int>(std::lround(source->height))};
        // A source narrower than half a pixel rounds to 0 and draws nothing.
        if (s.w <= 0 || s.h <= 0) return;
        SDL_RenderCopyF(sdl_, t, &s, &d);
    } else {
        SDL_RenderCopyF(sdl_, t, nullptr, &d);
    }
    ++drawCalls_;
}

void SdlRenderer::SetClip(const std::optional<Rect>& r) {
    if (!r) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    // Edges are rounded, not the size, so clips sharing an edge meet exactly: x 10.4 with width
    // 5.3 spans 10 to 16.
    const int x0 = static_cast<int>(std::floor(r->x + 0.5f));
    const int y0 = static_cast<int>(std::floor(r->y + 0.5f));
    const int x1 = static_cast<int>(std::floor(r->x + r->width + 0.5f));
    const int y1 = static_cast<int>(std::floor(r->y + r->height + 0.5f));
    // An empty clip must hide everything; SDL treats a zero-size rectangle as "no clip".
    SDL_Rect c{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (c.w == 0 || c.h == 0) c = SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(sdl_, &c);
}

Bitmap SdlRenderer::ReadPixels() const {
    Bitmap out(width(), height());
    if (out.empty()) return out;
    SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), out.width * 4);
    return out;
}

void SdlRenderer::EndFrame() {
    ++frame_;
    for (auto it = uploads_.begin(); it != uploads_.end();) {
        // An upload last used in frame 0 goes when frame_ reaches 301; drawing the texture again
        // uploads it anew.
        if (frame_ - it->second.lastFrame > 300) {
            if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
            it = uploads_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine::render
