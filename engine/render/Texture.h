#pragma once
// A picture the renderer can draw: pixels kept in memory, uploaded to each renderer on first use
// and again after they change.

#include "engine/render/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine::render {

class Texture {
public:
    explicit Texture(Bitmap pixels);
    static std::shared_ptr<Texture> Load(const std::string& path, std::string& error);
    static std::shared_ptr<Texture> SolidColor(int width, int height, std::uint32_t rgba);

    int width() const { return pixels_.width; }
    int height() const { return pixels_.height; }
    const Bitmap& pixels() const { return pixels_; }
    void Replace(Bitmap pixels);
    // Changed pixels in place (through mutablePixels) must be announced.
    Bitmap& mutablePixels() { return pixels_; }
    void MarkChanged() { ++version_; }

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }

private:
    Bitmap pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

} // namespace engine::render
