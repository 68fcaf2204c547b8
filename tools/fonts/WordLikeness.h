#pragma once
// Pictures of Myanmar words drawn two ways, and how alike they look to a reader: the Unicode text
// shaped by HarfBuzz with the face our fonts are made from, and the device form drawn by our own
// text element with our display font, one glyph per code point, on the offscreen renderer. For
// the font tools and their tests only: the app never shapes.

#include "engine/render/Bitmap.h"
#include "engine/render/Font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lorra_fonts {

// The coverage of a picture, 0..255 a pixel, rows top to bottom.
struct Ink {
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;

    Ink() = default;
    Ink(int w, int h) : width(w), height(h), coverage(static_cast<size_t>(w) * h, 0) {}
    std::uint8_t at(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
    std::uint8_t& at(int x, int y) { return coverage[static_cast<size_t>(y) * width + x]; }
};

// A pixel carries ink when at least half covered: the faint edge of a stroke is not a stroke.
inline constexpr std::uint8_t kInkLevel = 128;

// The smallest rectangle holding every inked pixel; empty when there is none.
Ink CropToInk(const Ink& picture);

struct Likeness {
    double firstNear = 1;  // share of the first picture's ink within reach of the second's
    double secondNear = 1; // and the other way round
    double score() const { return firstNear < secondNear ? firstNear : secondNear; }
};

// Both pictures cropped to their ink and laid on each other at their top left corners; a pixel
// of ink is near when the other picture has ink within `reach` pixels (Euclidean).
Likeness Compare(const Ink& first, const Ink& second, int reach = 2);

// Two words look the same when 95 % of each picture's ink lies near the other's.
inline constexpr double kSameScore = 0.95;

// Unicode text shaped by HarfBuzz (Myanmar script) and drawn by FreeType as the engine's atlas
// draws glyphs: unhinted outlines at a pixel size.
class ShapedDrawer {
public:
    ~ShapedDrawer();
    ShapedDrawer(const ShapedDrawer&) = delete;
    ShapedDrawer& operator=(const ShapedDrawer&) = delete;

    static std::unique_ptr<ShapedDrawer> Load(const std::string& fontPath, int pixelSize,
                                              std::string& error);
    Ink Draw(std::string_view utf8);

private:
    ShapedDrawer() = default;
    struct Faces;
    std::unique_ptr<Faces> faces_;
    int pixelSize_ = 0;
};

// Text as the app draws it: an engine text element on a canvas of scale 1 drawn by the offscreen
// renderer, glyph after glyph.
class DeviceDrawer {
public:
    DeviceDrawer(std::shared_ptr<engine::render::Font> font, int pixelSize);
    ~DeviceDrawer();
    DeviceDrawer(const DeviceDrawer&) = delete;
    DeviceDrawer& operator=(const DeviceDrawer&) = delete;

    Ink Draw(std::string_view utf8);

private:
    struct Scene;
    std::unique_ptr<Scene> scene_;
};

// The shaped picture, ours, and the two laid on each other (the shaped one red, ours green, both
// yellow), side by side on black.
engine::render::Bitmap SideBySide(const Ink& shaped, const Ink& ours);

} // namespace lorra_fonts
