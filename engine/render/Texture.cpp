/*
 * Builds textures from pixels, an image file or one colour, and tags them with an id and a
 * version, by which a renderer can tell whether its uploaded copy is current.
 */
#include "engine/render/Texture.h"

#include "engine/render/ImageCodec.h"

#include <atomic>

namespace engine::render {
namespace {
// No id is handed out twice, so an upload kept for a destroyed texture is not matched by a new
// one.
std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace

Texture::Texture(Bitmap pixels) : pixels_(std::move(pixels)), id_(NextId()) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string& error) {
    auto bitmap = ImageCodec::Load(path, error);
    if (!bitmap) return nullptr;
    return std::make_shared<Texture>(std::move(*bitmap));
}

std::shared_ptr<Texture> Texture::SolidColor(int width, int height, std::uint32_t rgba) {
    Bitmap b(width, height);
    for (size_t i = 0; i < b.rgba.size(); i += 4) {
        // Red is the top byte: 0xFF800040 gives 255, 128, 0, 64.
        b.rgba[i] = static_cast<std::uint8_t>(rgba >> 24);
        b.rgba[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        b.rgba[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        b.rgba[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    return std::make_shared<Texture>(std::move(b));
}

void Texture::Replace(Bitmap pixels) {
    pixels_ = std::move(pixels);
    ++version_;
}

} // namespace engine::render
