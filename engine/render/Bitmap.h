#pragma once
// Pixels in memory, 8-bit RGBA in byte order, rows top to bottom.

#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

} // namespace engine::render
