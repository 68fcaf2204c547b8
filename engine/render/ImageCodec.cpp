/*
 * Turns encoded pictures into RGBA bitmaps and bitmaps into PNG through the stb libraries. Load
 * reads a file and passes its bytes to Decode; SavePng writes what EncodePng returns. Failures are
 * reported by return value: nullopt with a text in error, an empty vector, or false.
 */
#include "engine/render/ImageCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::render {

std::optional<Bitmap> ImageCodec::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "no picture data";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the result matches Bitmap's layout;
    // channels receives the file's own count.
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
        return std::nullopt;
    }
    Bitmap out(w, h);
    std::memcpy(out.rgba.data(), pixels, out.rgba.size());
    stbi_image_free(pixels);
    return out;
}

std::optional<Bitmap> ImageCodec::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return Decode(bytes, error);
}

std::vector<std::uint8_t> ImageCodec::EncodePng(const Bitmap& bitmap) {
    std::vector<std::uint8_t> out;
    if (bitmap.empty()) return out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(context);
            auto* p = static_cast<std::uint8_t*>(data);
            // Appending keeps the output whole even if the encoder delivers it in several pieces.
            v->insert(v->end(), p, p + size);
        },
        &out, bitmap.width, bitmap.height, 4, bitmap.rgba.data(), bitmap.width * 4);
    return out;
}

bool ImageCodec::SavePng(const Bitmap& bitmap, const std::string& path) {
    auto bytes = EncodePng(bitmap);
    // Returns before the file is opened, so an empty bitmap does not truncate an existing picture.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out errors on buffered bytes; a failed open also ends as false.
    return static_cast<bool>(out.flush());
}

} // namespace engine::render
