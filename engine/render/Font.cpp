/*
 * Loads a font file through FreeType and turns characters into white pixels whose alpha is the
 * glyph's coverage. DrawRun lays out a whole text in one cropped bitmap, while Atlas gives a
 * GlyphAtlas per pixel size, whose Get draws a character on first use into a texture that grows.
 * Both paths share the font's single face, and its pixel size is shared state: code that changes
 * it records the new size in activeSize_, which Get compares with its own before drawing.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine::render {
namespace {

FT_Library Library() {
    // One library for the process, for the main thread, never freed: faces may outlive statics.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

FT_Face Face(void* f) {
    return static_cast<FT_Face>(f);
}

constexpr int kAtlasWidth = 512;

} // namespace

Font::~Font() {
    // The face reads from data_, so it must go first; members are destroyed only after this body.
    // A font whose loading failed has no face.
    if (face_) FT_Done_Face(Face(face_));
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open font " + path;
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    FT_Face face = nullptr;
    // FreeType does not copy the buffer: data_ must stay unchanged for as long as the face lives.
    // Index 0 takes the first face of a collection. A library that failed to start is reported as
    // a bad font too.
    if (!Library() || FT_New_Memory_Face(Library(), font->data_.data(),
                                         static_cast<FT_Long>(font->data_.size()), 0, &face)) {
        error = "not a font: " + path;
        return nullptr;
    }
    font->face_ = face;
    font->path_ = path;
    font->name_ = face->family_name ? face->family_name : path;
    return font;
}

bool Font::HasGlyph(char32_t cp) const {
    // Index 0 is FreeType's answer for a character the font lacks.
    return FT_Get_Char_Index(Face(face_), cp) != 0;
}

Bitmap Font::DrawRun(const std::u32string& codePoints, int pixelSize) {
    FT_Face face = Face(face_);
    pixelSize = std::clamp(pixelSize, 1, 4096);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // Recorded so that an atlas of another size sets its own again before it draws.
    activeSize_ = pixelSize;
    // A glyph's coverage is copied because the next load overwrites the face's only slot.
    // Positions are relative to the start of the baseline with y downwards, so a top 20 pixels
    // above it is -20.
    struct Piece {
        int left, top, width, height, pitch;
        std::vector<unsigned char> coverage;
    };
    std::vector<Piece> pieces;
    float pen = 0;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (char32_t cp : codePoints) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // A character without a glyph is skipped and does not move the pen.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // The pen stays fractional and only the drawn position is rounded, so errors do not add
        // up: advances of 10.5 place glyphs at 0, 11 and 21, not 0, 11 and 22.
        Piece piece{static_cast<int>(std::lround(pen)) + slot->bitmap_left,
                    -slot->bitmap_top,
                    static_cast<int>(bm.width),
                    static_cast<int>(bm.rows),
                    static_cast<int>(bm.width),
                    {}};
        piece.coverage.resize(static_cast<size_t>(piece.width) * piece.height);
        // One-bit bitmaps hold eight pixels a byte, highest bit first: column 10 is byte 1, mask
        // 0x20. Source rows are pitch bytes apart, while the copy is packed to the width.
        for (int row = 0; row < piece.height; ++row)
            for (int col = 0; col < piece.width; ++col)
                piece.coverage[static_cast<size_t>(row) * piece.width + col] =
                    bm.pixel_mode == FT_PIXEL_MODE_MONO
                        ? ((bm.buffer[row * bm.pitch + col / 8] & (0x80 >> (col % 8))) ? 255 : 0)
                        : bm.buffer[row * bm.pitch + col];
        pen += static_cast<float>(slot->advance.x) / 64.0f;
        // A space has no pixels but has already moved the pen.
        if (piece.width == 0 || piece.height == 0) continue;
        x0 = std::min(x0, piece.left);
        y0 = std::min(y0, piece.top);
        x1 = std::max(x1, piece.left + piece.width);
        y1 = std::max(y1, piece.top + piece.height);
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return {};
    Bitmap run(x1 - x0, y1 - y0);
    for (const Piece& piece : pieces)
        for (int row = 0; row < piece.height; ++row)
            for (int col = 0; col < piece.width; ++col) {
                std::uint8_t* p = run.at(piece.left - x0 + col, piece.top - y0 + row);
                p[0] = p[1] = p[2] = 255;
                // Neighbouring boxes may overlap; the stronger coverage wins, so an empty corner
                // does not erase ink beneath it.
                p[3] = std::max(p[3], piece.coverage[static_cast<size_t>(row) * piece.width + col]);
            }
    // Crop to the rows and columns that carry ink.
    int cx0 = run.width, cy0 = run.height, cx1 = -1, cy1 = -1;
    for (int y = 0; y < run.height; ++y)
        for (int x = 0; x < run.width; ++x)
            if (run.at(x, y)[3] > 0) {
                cx0 = std::min(cx0, x), cy0 = std::min(cy0, y);
                cx1 = std::max(cx1, x), cy1 = std::max(cy1, y);
            }
    // No pixel had any coverage, so there is nothing to crop to.
    if (cx1 < 0) return {};
    // The bounds are inclusive: columns 3 to 7 make a width of 5.
    Bitmap ink(cx1 - cx0 + 1, cy1 - cy0 + 1);
    for (int y = 0; y < ink.height; ++y)
        std::memcpy(ink.at(0, y), run.at(cx0, cy0 + y), static_cast<size_t>(ink.width) * 4);
    return ink;
}

GlyphAtlas& Font::Atlas(int pixelSize) {
    // Clamped before the lookup, so sizes 512 and 600 share one atlas.
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto& slot = atlases_[pixelSize];
    if (!slot) slot = std::make_unique<GlyphAtlas>(*this, pixelSize);
    return *slot;
}

GlyphAtlas::GlyphAtlas(Font& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {
    FT_Face face = Face(font.face_);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    font.activeSize_ = pixelSize;
    // Metrics come in 64ths of a pixel for the size just set. Rounding goes outwards, so a
    // descender of -5.25 becomes -6 and the line still covers it.
    ascender_ = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0));
    descender_ = static_cast<int>(std::floor(face->size->metrics.descender / 64.0));
    lineHeight_ = static_cast<int>(std::ceil(face->size->metrics.height / 64.0));
    if (lineHeight_ <= 0) lineHeight_ = ascender_ - descender_;
    // Room for about four lines to start with, within 64 and 1024: size 10 gives 64, size 32 gives
    // 128.
    const int h = std::max(64, std::min(1024, pixelSize * 4));
    texture_ = std::make_shared<Texture>(Bitmap(kAtlasWidth, h));
}

void GlyphAtlas::Grow() {
    const Bitmap& old = texture_->pixels();
    Bitmap bigger(old.width, old.height * 2);
    // The width is unchanged, so the old rows fit as one block at the top and glyphs keep their
    // pixel positions. The new lower half starts transparent.
    std::memcpy(bigger.rgba.data(), old.rgba.data(), old.rgba.size());
    texture_->Replace(std::move(bigger));
}

const Glyph& GlyphAtlas::Get(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    // Characters the font lacks are stored as well, with present left unset, so the face is asked
    // once for each.
    Glyph g;
    FT_Face face = Face(font_.face_);
    if (font_.activeSize_ != pixelSize_) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize_));
        font_.activeSize_ = pixelSize_;
    }
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    // Unhinted outlines: a glyph looks the same whichever font file carries it, and at any size.
    if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.present = true;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.bearingX = slot->bitmap_left;
        g.bearingY = slot->bitmap_top;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f;
        // Leaves a free column on both sides, so 509 is the widest glyph that fits.
        if (g.width > 0 && g.height > 0 && g.width + 2 < kAtlasWidth) {
            // Glyphs fill rows from left to right. At penX_ 480 a glyph 40 wide would need 521
            // columns, so a new row starts below the tallest glyph of the current one.
            if (penX_ + g.width + 1 > kAtlasWidth) {
                penX_ = 1;
                penY_ += rowHeight_ + 1;
                rowHeight_ = 0;
            }
            while (penY_ + g.height + 1 > texture_->height()) Grow();
            g.x = penX_;
            g.y = penY_;
            // Fetched after any growth, since Grow replaces the texture's bitmap.
            Bitmap& px = texture_->mutablePixels();
            for (int row = 0; row < g.height; ++row)
                for (int col = 0; col < g.width; ++col) {
                    std::uint8_t cov;
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                        cov = (bm.buffer[row * bm.pitch + col / 8] & (0x80 >> (col % 8))) ? 255 : 0;
                    else
                        cov = bm.buffer[row * bm.pitch + col];
                    std::uint8_t* p = px.at(g.x + col, g.y + row);
                    p[0] = p[1] = p[2] = 255;
                    p[3] = cov;
                }
            texture_->MarkChanged();
            penX_ += g.width + 1;
            rowHeight_ = std::max(rowHeight_, g.height);
        } else {
            // Spaces and glyphs too wide for the atlas take no room in it, but keep their advance
            // and count as present.
            g.width = g.height = 0;
        }
    }
    return glyphs_.emplace(cp, g).first->second;
}

} // namespace engine::render
