// The app's two fonts as the glyph atlas sees them, and pictures through the codec.
#include "engine/render/Font.h"

#include "engine/render/ImageCodec.h"
#include "engine/render/SoftwareRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;
using namespace engine::render;

namespace {

// EXPECT_TRUE reports a failed load with its error text but does not stop the test, and the null
// pointer is still returned. Callers therefore assert on the result before they use it.
std::shared_ptr<Font> Load(const char* name) {
    std::string error;
    auto f = Font::Load(std::string(LORRA_FONT_DIR) + "/" + name, error);
    EXPECT_TRUE(f) << error;
    return f;
}

// Same bitmap and advance: the two glyphs look the same.
bool SameGlyph(GlyphAtlas& a, char32_t ca, GlyphAtlas& b, char32_t cb) {
    const Glyph& ga = a.Get(ca);
    const Glyph& gb = b.Get(cb);
    // Equal sizes are settled first, so the loops below can use one glyph's width and height to
    // index both atlases.
    if (ga.present != gb.present || ga.width != gb.width || ga.height != gb.height ||
        ga.advance != gb.advance || ga.bearingX != gb.bearingX || ga.bearingY != gb.bearingY)
        return false;
    // The two glyphs lie at different places in their atlases, so pixels are addressed from each
    // glyph's own corner. Only the fourth channel is compared; a difference in colour would pass.
    for (int y = 0; y < ga.height; ++y)
        for (int x = 0; x < ga.width; ++x)
            if (a.texture()->pixels().at(ga.x + x, ga.y + y)[3] !=
                b.texture()->pixels().at(gb.x + x, gb.y + y)[3])
                return false;
    return true;
}

TEST(FontTest, MyanmarFontHasEveryDeviceFormCodePoint) {
    auto myanmar = Load("lorra-myanmar.ttf");
    ASSERT_TRUE(myanmar);
    // Both ends are included: 0xE000 to 0xE09F is 160 code points.
    for (char32_t cp = 0xE000; cp <= 0xE09F; ++cp)
        EXPECT_TRUE(myanmar->HasGlyph(cp)) << std::hex << static_cast<unsigned>(cp);
    // The loop runs over a string literal's array, so its last element is the terminating zero.
    // `cp == 0` lets that one through without a glyph.
    for (char32_t cp : U"AZaz09.,") EXPECT_TRUE(myanmar->HasGlyph(cp) || cp == 0);
    GlyphAtlas& atlas = myanmar->Atlas(32);
    // The letter x between a medial RA and its lower sign draws nothing and takes no room.
    EXPECT_EQ(atlas.Get(U'x').advance, 0);
    EXPECT_EQ(atlas.Get(U'x').width, 0);
    EXPECT_EQ(atlas.Get(0x200B).advance, 0);
    // A real letter at the same size must have a clear advance, otherwise an atlas that measured
    // everything as zero would pass the checks above.
    EXPECT_GT(atlas.Get(0xE000).advance, 10);
}

TEST(FontTest, DisplayGlyphsMatchTheirZawgyiCounterparts) {
    auto myanmar = Load("lorra-myanmar.ttf");
    auto zawgyi = Load("lorra-unicode.ttf");
    ASSERT_TRUE(myanmar && zawgyi);
    // Both atlases use size 40, because bitmaps rasterised at different sizes could not match
    // pixel by pixel.
    GlyphAtlas& m = myanmar->Atlas(40);
    GlyphAtlas& z = zawgyi->Atlas(40);
    struct Pair {
        char32_t display, zawgyi;
    };
    // Consonant ka, vowel sign E, asat, medial ya, subjoined ca, kinzi with i, Latin A.
    const Pair pairs[] = {{0xE000, 0x1000}, {0xE031, 0x1031}, {0xE03A, 0x1039}, {0xE080, 0x103A},
                          {0xE068, 0x1065}, {0xE065, 0x108B}, {U'A', U'A'}};
    for (const Pair& p : pairs)
        EXPECT_TRUE(SameGlyph(m, p.display, z, p.zawgyi))
            << std::hex << static_cast<unsigned>(p.display);
    // Two different letters must not match, or a comparison that accepts everything would pass the
    // loop above.
    EXPECT_FALSE(SameGlyph(m, 0xE000, z, 0x1001));
}

TEST(FontTest, AtlasGrowsAndKeepsGlyphsItAlreadyPlaced) {
    auto zawgyi = Load("lorra-unicode.ttf");
    ASSERT_TRUE(zawgyi);
    GlyphAtlas& atlas = zawgyi->Atlas(64);
    // This is a copy, so x and y stay those of the first placement whatever happens to the atlas's
    // own record while it grows.
    const Glyph first = atlas.Get(0x1000);
    const int h0 = atlas.texture()->height();
    std::vector<std::uint8_t> before;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            before.push_back(atlas.texture()->pixels().at(first.x + x, first.y + y)[3]);
    // This loop asks for 160 code points and the next for 94. The height check after them proves
    // that the atlas really grew, without which the pixel comparison would show nothing.
    for (char32_t cp = 0x1000; cp < 0x10A0; ++cp) atlas.Get(cp);
    for (char32_t cp = 0x21; cp < 0x7F; ++cp) atlas.Get(cp);
    EXPECT_GT(atlas.texture()->height(), h0);
    size_t i = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            EXPECT_EQ(atlas.texture()->pixels().at(first.x + x, first.y + y)[3], before[i++]);
}

TEST(FontTest, UnreadableFontFileIsAnError) {
    std::string error;
    EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(Font::Load(std::string(LORRA_SOURCE_DIR) + "/CMakeLists.txt", error));
    EXPECT_NE(error.find("not a font"), std::string::npos);
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryPixel) {
    Bitmap b(7, 3);
    // The factor is odd, so the values wrap at 256 (i = 7 gives 259, stored as 3) without
    // repeating within 256 bytes. Swapped channels or rows would therefore show, and alpha varies
    // too.
    for (size_t i = 0; i < b.rgba.size(); ++i) b.rgba[i] = static_cast<std::uint8_t>(i * 37);
    const auto png = ImageCodec::EncodePng(b);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
    std::string error;
    auto back = ImageCodec::Decode(png, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->rgba, b.rgba);
}

TEST(ImageCodecTest, JpegFixtureDecodes) {
    std::string error;
    auto b =
        ImageCodec::Load(std::string(LORRA_SOURCE_DIR) + "/tests/engine/render/red-8x4.jpg", error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->width, 8);
    EXPECT_EQ(b->height, 4);
    // JPEG is lossy, so the red pixel is tested against bounds and not exact values.
    EXPECT_GT(b->at(3, 2)[0], 200);
    EXPECT_LT(b->at(3, 2)[1], 60);
}

TEST(ImageCodecTest, BytesThatAreNoPictureAreAnError) {
    std::string error;
    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(ImageCodec::Decode(junk, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ImageCodec::Decode({}, error));
}

TEST(RendererTest, OffscreenTargetOfAnySizeReadsBackWhatWasDrawn) {
    OffscreenTarget t(33, 17);
    ASSERT_TRUE(t.ok());
    t.renderer().Clear({0, 0, 0, 1});
    t.renderer().FillRect({10, 5, 4, 4}, {1, 0.5f, 0, 1});
    // The clip covers x from 0 to 11. The blue bar is 33 wide but must stop there: pixel 11 turns
    // blue and pixel 12 keeps the cleared black.
    t.renderer().SetClip(Rect{0, 0, 12, 17});
    t.renderer().FillRect({0, 0, 33, 2}, {0, 0, 1, 1});
    const Bitmap b = t.Pixels();
    EXPECT_EQ(b.width, 33);
    EXPECT_EQ(b.at(11, 6)[0], 255);
    // Half intensity is 127.5 of 255, so the tolerance accepts rounding either way.
    EXPECT_NEAR(b.at(11, 6)[1], 128, 1);
    EXPECT_EQ(b.at(11, 0)[2], 255);
    EXPECT_EQ(b.at(12, 0)[2], 0); // clipped
    // An empty clip hides everything.
    t.renderer().SetClip(Rect{5, 5, 0, 0});
    t.renderer().FillRect({0, 0, 33, 17}, {1, 1, 1, 1});
    // White would give 255 here. The pixel lies outside both earlier rectangles, so 0 is what
    // Clear left.
    EXPECT_EQ(t.Pixels().at(20, 10)[1], 0);
}

} // namespace
