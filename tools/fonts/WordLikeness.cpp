/*
 * Turns one word into two coverage pictures and measures how far their ink agrees. One drawer
 * shapes the text with HarfBuzz and rasterises the glyphs with FreeType, the other renders an
 * engine text element offscreen and reads the pixels back. Either picture may have blank space
 * around the word, so comparing and showing both start by cropping to the ink, which removes the
 * different origins and margins. Each drawer sets up its font or scene once and reuses it for
 * every word, so a drawer holds state that changes with each draw.
 */
#include "tools/fonts/WordLikeness.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cmath>

namespace lorra_fonts {

// The bounds start inside out (left at the width, right at -1), so the first inked pixel sets all
// four. Ink in columns 3 to 7 gives a width of 7 - 3 + 1 = 5. Pixels below the ink level do not
// widen the rectangle, but those inside it keep their value.
Ink CropToInk(const Ink& p) {
    int x0 = p.width, y0 = p.height, x1 = -1, y1 = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) >= kInkLevel) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // The right bound is still -1 when no pixel reached the ink level; the 0 by 0 picture returned
    // here is what Compare tests for.
    if (x1 < 0) return {};
    Ink out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = p.at(x0 + x, y0 + y);
    return out;
}

namespace {

// Share of `a`'s ink that has ink of `b` within `reach` pixels; both already cropped.
double NearShare(const Ink& a, const Ink& b, int reach) {
    // The measure is one-sided: extra ink in `b` does not lower it, which is why Compare runs it
    // both ways.
    long ink = 0, near = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) < kInkLevel) continue;
            ++ink;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    // Cuts the square search window down to a disc. With a reach of 2, the offset
                    // (2, 0) counts because 4 <= 4, while (2, 1) does not because 5 > 4.
                    if (dx * dx + dy * dy > reach * reach) continue;
                    const int bx = x + dx, by = y + dy;
                    // The bounds tests must come before the pixel read: the pictures can differ in
                    // size, and the window passes the edges.
                    found = bx >= 0 && by >= 0 && bx < b.width && by < b.height &&
                            b.at(bx, by) >= kInkLevel;
                }
            if (found) ++near;
        }
    // A picture without ink has nothing out of place, and the division by zero is avoided. Compare
    // deals with empty pictures before it gets here.
    return ink == 0 ? 1.0 : static_cast<double>(near) / static_cast<double>(ink);
}

} // namespace

// Cropping first makes the result independent of where each word sat in its picture. A stroke
// present in only one picture lowers only that picture's share, so the lower of the two tells
// whether the words match.
Likeness Compare(const Ink& first, const Ink& second, int reach) {
    const Ink a = CropToInk(first), b = CropToInk(second);
    const bool aEmpty = a.width == 0, bEmpty = b.width == 0;
    if (aEmpty || bEmpty) {
        // Nothing drawn matches only nothing drawn.
        const double v = aEmpty && bEmpty ? 1.0 : 0.0;
        return {v, v};
    }
    return {NearShare(a, b, reach), NearShare(b, a, reach)};
}

// ---------------------------------------------------------------------------------------------

struct ShapedDrawer::Faces {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    hb_buffer_t* buffer = nullptr;
    ~Faces() {
        if (buffer) hb_buffer_destroy(buffer);
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        // The face belongs to the library, so it has to go first.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Defined here because Faces is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
ShapedDrawer::~ShapedDrawer() = default;

std::unique_ptr<ShapedDrawer> ShapedDrawer::Load(const std::string& path, int pixelSize,
                                                 std::string& error) {
    std::unique_ptr<ShapedDrawer> d(new ShapedDrawer());
    d->faces_ = std::make_unique<Faces>();
    d->pixelSize_ = pixelSize;
    Faces& f = *d->faces_;
    // FreeType calls return nonzero on failure and `||` stops at the first one, so no call gets a
    // handle that was not made. A width of 0 means the same as the height.
    if (FT_Init_FreeType(&f.library) || FT_New_Face(f.library, path.c_str(), 0, &f.face) ||
        FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize))) {
        error = "cannot read the font " + path;
        return nullptr;
    }
    // HarfBuzz reads the same file for itself: it supplies glyph numbers and positions, FreeType
    // the pixels. Both must use face index 0 for the glyph numbers to agree.
    f.blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!f.blob) {
        error = "cannot read the font " + path;
        return nullptr;
    }
    f.hbFace = hb_face_create(f.blob, 0);
    f.hbFont = hb_font_create(f.hbFace);
    // Positions in 1/64 pixel, as FreeType measures.
    hb_font_set_scale(f.hbFont, pixelSize * 64, pixelSize * 64);
    f.buffer = hb_buffer_create();
    return d;
}

Ink ShapedDrawer::Draw(std::string_view utf8) {
    Faces& f = *faces_;
    // The buffer still holds the glyphs of the previous word. Clearing also drops direction,
    // script and language, so they are set again for each call.
    hb_buffer_clear_contents(f.buffer);
    hb_buffer_add_utf8(f.buffer, utf8.data(), static_cast<int>(utf8.size()), 0,
                       static_cast<int>(utf8.size()));
    hb_buffer_set_direction(f.buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(f.buffer, HB_SCRIPT_MYANMAR);
    hb_buffer_set_language(f.buffer, hb_language_from_string("my", -1));
    hb_shape(f.hbFont, f.buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(f.buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(f.buffer, &count);

    struct Placed {
        int x, y, width, height;
        std::vector<std::uint8_t> cov;
    };
    // The picture's size is known only after the last glyph, so glyphs are collected first and
    // blended afterwards. The coverage is copied because FreeType reuses the face's glyph slot on
    // the next load.
    std::vector<Placed> placed;
    long pen = 0; // 1/64 pixel
    // Starting with the one pixel at the origin keeps the picture at least 1 by 1, even for empty
    // text. Left and top go negative when glyphs reach before the origin or above the baseline.
    int left = 0, top = 0, right = 1, bottom = 1;
    for (unsigned i = 0; i < count; ++i) {
        // After shaping, `codepoint` holds a glyph index, not a character. A glyph that fails to
        // load is left out, but its advance still counts.
        if (FT_Load_Glyph(f.face, info[i].codepoint, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
            const FT_Bitmap& bm = f.face->glyph->bitmap;
            Placed p;
            // Rounded to whole pixels once per glyph, while the pen keeps its fractions so errors
            // do not add up: pen 100 plus offset 10 is 110 / 64 = 1.72, so pixel 2.
            p.x = static_cast<int>(std::lround((pen + pos[i].x_offset) / 64.0)) +
                  f.face->glyph->bitmap_left;
            // Font coordinates go up and picture rows go down, hence the minus signs. An offset of
            // 64 with a bitmap top of 20 gives row -21 relative to the baseline.
            p.y =
                -static_cast<int>(std::lround(pos[i].y_offset / 64.0)) - f.face->glyph->bitmap_top;
            p.width = static_cast<int>(bm.width);
            p.height = static_cast<int>(bm.rows);
            p.cov.resize(static_cast<size_t>(p.width) * p.height);
            for (int r = 0; r < p.height; ++r)
                for (int c = 0; c < p.width; ++c)
                    p.cov[static_cast<size_t>(r) * p.width + c] =
                        bm.pixel_mode == FT_PIXEL_MODE_MONO
                            ? ((bm.buffer[r * bm.pitch + c / 8] & (0x80 >> (c % 8))) ? 255 : 0)
                            : bm.buffer[r * bm.pitch + c];
            if (p.width > 0 && p.height > 0) {
                left = std::min(left, p.x);
                top = std::min(top, p.y);
                right = std::max(right, p.x + p.width);
                bottom = std::max(bottom, p.y + p.height);
                placed.push_back(std::move(p));
            }
        }
        pen += pos[i].x_advance;
    }
    Ink out(right - left, bottom - top);
    for (const Placed& p : placed)
        for (int r = 0; r < p.height; ++r)
            for (int c = 0; c < p.width; ++c) {
                // Source over, as the renderer blends overlapping glyphs.
                std::uint8_t& d = out.at(p.x - left + c, p.y - top + r);
                const int a = p.cov[static_cast<size_t>(r) * p.width + c];
                // The 127 rounds the division to nearest. Coverage 128 over 128 gives 128 + (128 *
                // 127 + 127) / 255 = 192, and the sum cannot pass 255.
                d = static_cast<std::uint8_t>(a + (d * (255 - a) + 127) / 255);
            }
    return out;
}

// ---------------------------------------------------------------------------------------------

struct DeviceDrawer::Scene {
    // Must stay declared before `ui`, which is built from this runner's loop and has to be
    // destroyed before it.
    engine::HeadlessRunner runner;
    engine::ui::UiSystem ui;
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::Text* text = nullptr;
    int pixelSize = 0;

    static engine::HeadlessRunner::Options Options() {
        engine::HeadlessRunner::Options o;
        o.workerThreads = 0;
        return o;
    }
    Scene() : runner(Options()), ui(runner.loop()) {}
};

DeviceDrawer::DeviceDrawer(std::shared_ptr<engine::render::Font> font, int pixelSize)
    : scene_(std::make_unique<Scene>()) {
    using namespace engine::ui;
    Scene& s = *scene_;
    s.pixelSize = pixelSize;
    s.canvas = Canvas::Create("Words");
    auto* o = engine::GameObject::Create("Word", s.canvas->gameObject());
    auto* rt = o->AddComponent<RectTransform>();
    // Anchor and pivot at the top left corner let Draw place the box by its distance from that
    // corner.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    s.text = o->AddComponent<Text>();
    s.text->font = std::move(font);
    s.text->fontSize = pixelSize;
    // Keeps a word on one line whatever the width of its box.
    s.text->horizontalOverflow = Text::HorizontalOverflow::Overflow;
    s.text->color = {1, 1, 1, 1};
}

DeviceDrawer::~DeviceDrawer() = default;

Ink DeviceDrawer::Draw(std::string_view utf8) {
    using namespace engine::ui;
    Scene& s = *scene_;
    // The text has to be set before the preferred sizes are read, since they depend on it.
    s.text->SetText(std::string(utf8));
    // A screen of canvas scale 1 with room around the line for marks that reach past its box.
    const int margin = 2 * s.pixelSize;
    const int line = std::max(s.pixelSize, static_cast<int>(std::ceil(s.text->preferredHeight())));
    // With a pixel size of 32 the margin is 64, so a preferred width of 99.4 gives 100 + 128 = 228
    // pixels.
    const int width = static_cast<int>(std::ceil(s.text->preferredWidth())) + 2 * margin;
    const int height = line + 2 * margin;
    engine::Screen::ReportSize(width, height);
    s.canvas->referenceResolution = {static_cast<float>(width), static_cast<float>(height)};
    auto* rt = s.text->gameObject()->GetComponent<RectTransform>();
    // The y value is negative because the offset runs down from the top anchor.
    rt->SetAnchoredPosition({static_cast<float>(margin), -static_cast<float>(margin)});
    rt->sizeDelta = {static_cast<float>(width - 2 * margin), static_cast<float>(line)};
    engine::render::OffscreenTarget target(width, height);
    s.ui.Draw(target.renderer());
    const engine::render::Bitmap px = target.Pixels();
    Ink out(width, height);
    // White on black: the red channel is the coverage.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.at(x, y) = px.at(x, y)[0];
    return out;
}

// ---------------------------------------------------------------------------------------------

engine::render::Bitmap SideBySide(const Ink& shapedFull, const Ink& oursFull) {
    const Ink a = CropToInk(shapedFull), b = CropToInk(oursFull);
    const int gap = 12, pad = 6;
    const int w = std::max(a.width, b.width);
    const int h = std::max({a.height, b.height, 1});
    engine::render::Bitmap out(3 * w + 2 * gap + 2 * pad, h + 2 * pad);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y)[3] = 255;
    // A negative channel writes grey; otherwise just one colour channel is raised, so the second
    // picture put in the overlay leaves the first one's red in place.
    auto put = [&](int panel, int x, int y, int channel, std::uint8_t v) {
        std::uint8_t* p = out.at(pad + panel * (w + gap) + x, pad + y);
        if (channel < 0)
            p[0] = p[1] = p[2] = v;
        else
            p[channel] = std::max(p[channel], v);
    };
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            put(0, x, y, -1, a.at(x, y));
            put(2, x, y, 0, a.at(x, y));
        }
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            put(1, x, y, -1, b.at(x, y));
            put(2, x, y, 1, b.at(x, y));
        }
    return out;
}

} // namespace lorra_fonts
