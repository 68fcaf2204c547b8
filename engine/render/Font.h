#pragma once
// A font file read by FreeType, and its glyph atlases, one per pixel size. Glyphs are drawn one
// code point after another: no shaping, no kerning, each glyph with its own advance. This is
// what the Myanmar display form is made for: every glyph it needs has a code point of its own.

#include "engine/render/Texture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::render {

struct Glyph {
    bool present = false; // the font has a glyph for the code point
    int x = 0, y = 0;     // place in the atlas
    int width = 0, height = 0;
    int bearingX = 0, bearingY = 0; // from the pen position to the bitmap's left and top
    float advance = 0;              // pixels
};

class Font;

// The glyphs of one font at one pixel size, packed into one texture that grows as needed.
class GlyphAtlas {
public:
    GlyphAtlas(Font& font, int pixelSize);

    // The glyph of a code point, rasterised on first use.
    const Glyph& Get(char32_t codePoint);
    int pixelSize() const { return pixelSize_; }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; } // negative: below the baseline
    int lineHeight() const { return lineHeight_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    size_t glyphCount() const { return glyphs_.size(); }

private:
    void Grow();

    Font& font_;
    int pixelSize_;
    int ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::shared_ptr<Texture> texture_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a TrueType / OpenType file; nullptr (with `error`) when it cannot.
    static std::shared_ptr<Font> Load(const std::string& path, std::string& error);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    bool HasGlyph(char32_t codePoint) const;
    GlyphAtlas& Atlas(int pixelSize);
    // Code points drawn one after another at any size, outside the atlases (which hold glyphs
    // of limited width): white with the coverage as alpha, cropped to the ink; empty without ink.
    // For a letter shown very large.
    Bitmap DrawRun(const std::u32string& codePoints, int pixelSize);

private:
    friend class GlyphAtlas;
    Font() = default;

    std::string name_, path_;
    std::vector<unsigned char> data_;
    void* face_ = nullptr; // FT_Face
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
    int activeSize_ = 0;
};

} // namespace engine::render
