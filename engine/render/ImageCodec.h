#pragma once
// Decoding PNG and JPEG pictures and encoding PNG, for textures and the picture cache.

#include "engine/render/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::render {

class ImageCodec {
public:
    // PNG or JPEG bytes to RGBA pixels; nullopt (with `error`) when they are no picture.
    static std::optional<Bitmap> Decode(std::span<const std::uint8_t> bytes, std::string& error);
    static std::optional<Bitmap> Load(const std::string& path, std::string& error);
    static std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);
    // Writes the picture as a PNG file; false when the file cannot be written.
    static bool SavePng(const Bitmap& bitmap, const std::string& path);
};

} // namespace engine::render
