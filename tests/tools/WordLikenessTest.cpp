// Myanmar words as a reader sees them: each drawn by the app's renderer in its device form with the
// display font, beside the same Unicode text shaped by HarfBuzz with the face the fonts are made
// from. The words are those that were drawn wrong, and what the word measure found next.
#include "tools/fonts/WordLikeness.h"

#include "engine/render/Font.h"
#include "text/Quorin.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

using lorra_fonts::Compare;
using lorra_fonts::Ink;
using Sorvane::Quorin;

namespace {

constexpr int kPixelSize = 40;

// A picture with inked rectangles.
Ink Picture(int width, int height, std::initializer_list<std::array<int, 4>> boxes) {
    Ink p(width, height);
    for (const auto& [x0, y0, w, h] : boxes)
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) p.at(x, y) = 255;
    return p;
}

TEST(InkCompare, WhereEachPictureLiesDoesNotMatterOnlyItsInk) {
    // The same bar at two places in pictures of two sizes: cropped, they are the same.
    const Ink a = Picture(40, 20, {{2, 3, 10, 4}});
    const Ink b = Picture(30, 30, {{15, 20, 10, 4}});
    EXPECT_DOUBLE_EQ(Compare(a, b).score(), 1.0);
    const Ink cropped = lorra_fonts::CropToInk(b);
    EXPECT_EQ(cropped.width, 10);
    EXPECT_EQ(cropped.height, 4);
}

TEST(InkCompare, InkWithinReachIsNearAndFartherIsNot) {
    // Two bars side by side; in the second picture the right one moved down by 2, then by 3.
    const Ink a = Picture(40, 20, {{0, 0, 4, 10}, {20, 0, 4, 10}});
    const Ink near = Picture(40, 20, {{0, 0, 4, 10}, {20, 2, 4, 10}});
    const Ink far = Picture(40, 20, {{0, 0, 4, 10}, {20, 3, 4, 10}});
    EXPECT_DOUBLE_EQ(Compare(a, near).score(), 1.0);
    const auto l = Compare(a, far);
    // Cropping aligns the tops: on each side one row of the moved bar (4 of 80 inked pixels)
    // lies 3 pixels from the other picture's ink.
    EXPECT_NEAR(l.firstNear, 76.0 / 80.0, 1e-9);
    EXPECT_NEAR(l.secondNear, 76.0 / 80.0, 1e-9);
}

TEST(InkCompare, InkOnlyOnePictureHasCountsAgainstIt) {
    // The second picture has an extra mark: all of the first's ink is near, not all of its own.
    const Ink a = Picture(40, 20, {{0, 0, 10, 10}});
    const Ink b = Picture(40, 20, {{0, 0, 10, 10}, {30, 0, 5, 5}});
    const auto l = Compare(a, b);
    EXPECT_DOUBLE_EQ(l.firstNear, 1.0);
    EXPECT_LT(l.secondNear, 0.9);
    EXPECT_EQ(l.score(), l.secondNear);
}

TEST(InkCompare, NothingDrawnMatchesOnlyNothing) {
    const Ink empty(10, 10);
    EXPECT_DOUBLE_EQ(Compare(empty, empty).score(), 1.0);
    EXPECT_DOUBLE_EQ(Compare(empty, Picture(10, 10, {{1, 1, 2, 2}})).score(), 0.0);
    // Faint edges are not ink.
    Ink faint(10, 10);
    faint.at(3, 3) = lorra_fonts::kInkLevel - 1;
    EXPECT_DOUBLE_EQ(Compare(empty, faint).score(), 1.0);
}

// Both drawers over the real fonts.
class WordPictures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        shaped_ = lorra_fonts::ShapedDrawer::Load(LORRA_SOURCE_FONT, kPixelSize, error).release();
        ASSERT_NE(shaped_, nullptr) << error;
        auto font = engine::render::Font::Load(LORRA_FONT_DIR "/lorra-myanmar.ttf", error);
        ASSERT_TRUE(font) << error;
        ours_ = new lorra_fonts::DeviceDrawer(font, kPixelSize);
    }
    static void TearDownTestSuite() {
        delete ours_;
        delete shaped_;
        ours_ = nullptr;
        shaped_ = nullptr;
    }
    // How alike the shaped Unicode word and the device form of `input` (of `kind`) look.
    static double Score(const std::string& unicode, const std::string& input, int kind) {
        const Ink reference = shaped_->Draw(unicode);
        const Ink drawn = ours_->Draw(Quorin::processText(input, kind, true, false));
        return Compare(reference, drawn).score();
    }
    static lorra_fonts::ShapedDrawer* shaped_;
    static lorra_fonts::DeviceDrawer* ours_;
};

lorra_fonts::ShapedDrawer* WordPictures::shaped_ = nullptr;
lorra_fonts::DeviceDrawer* WordPictures::ours_ = nullptr;

TEST_F(WordPictures, LatinTextNeedsNoShapingAndLooksTheSame) {
    // The display font carries the source's Latin glyphs: with nothing to shape the two drawings
    // are one, so the drawers place glyphs alike.
    EXPECT_GE(Score("Lorra Venn 2024", "Lorra Venn 2024", Quorin::TEXT_XPartial), 0.99);
}

TEST_F(WordPictures, AnotherWordDoesNotLookTheSame) {
    // The measure tells words apart: ကွေး drawn where ကြွေး is expected, ပု for ပြု.
    EXPECT_LT(
        Score("\u1000\u103C\u103D\u1031\u1038", "\u1000\u103D\u1031\u1038", Quorin::TEXT_UNICODE),
        0.8);
    EXPECT_LT(Score("\u1015\u103C\u102F", "\u1015\u102F", Quorin::TEXT_UNICODE), 0.8);
}

struct Word {
    const char* name;
    const char* unicode;
    const char* zawgyi; // its Zawgyi spelling, or null
};

// The words that were drawn wrong, and the forms the measure found next.
const Word kWords[] = {
    // Medial RA with a lower sign, kept after its consonant.
    {"RaWaKywe", "ကြွေး", "ေႂကြး"},
    {"RaHaMyint", "မြှင့်", "ျမႇင့္"},
    // Kinzi and a vowel above, drawn in one blot.
    {"KinziISinchaing", "သင်္ချိုင်း", "သခၤ်ိဳင္း"},
    // HA with the vowel U drawn side by side.
    {"HaUNote", "နှုတ်", "ႏႈတ္"},
    {"HaURhu", "ရှု", "ရႈ"},
    {"HaUHmu", "မှု", "မႈ"},
    // Marks that took room of their own, and an asat and a dot below a few pixels off.
    {"AsatKinzi", "အင်္ဂလိပ်", "အဂၤလိပ္"},
    {"DotUnderNa", "တုန့်", "တုန႔္"},
    {"UAndI", "ကိုယ်", "ကိုယ္"},
    // What the measure found next: the RA joined with U and cut under a sign above.
    {"RaUPyu", "ပြုလုပ်", "ျပဳလုပ္"},
    {"RaIUKyo", "ကြိုတင်", "ႀကိဳတင္"},
    {"RaIiPyi", "ပြီး", "ၿပီး"},
    // The vowel sign E kerned to its consonant, and the tall AA with asat joined.
    {"VowelE", "ဆောင်", "ေဆာင္"},
    {"TallAaAsat", "ပေါ်တွင်", "ေပၚတြင္"},
    {"TallAaAsatBeforeRa", "ဖေါ်ပြ", "ေဖၚျပ"},
    // A dot beside medial YA, and one past a WA before a medial RA.
    {"DotBesideYa", "ချဲ့", "ခ်ဲ့"},
    {"DotBesideLongU", "ချို့ယွင်း", "ခ်ိဳ႕ယြင္း"},
    {"DotAfterWaBeforeRa", "တွေ့မြင်", "ေတြ့ျမင္"},
    // A stacked consonant with the long vowel, HA joined with UU, a tall AA after a kinzi.
    {"StackedUu", "မိတ္တူ", "မိတၲူ"},
    {"HaUu", "လှူ", "လႉ"},
    {"KinziTallAa", "အင်္ဂါ", "အဂၤါ"},
    // The consonant RA's tail under HA joined with U.
    {"RaTail", "ကြည့်ရှု", "ၾကၫ့္ရႈ"},
};

// Shown in test names: the word's name, not the case's bytes.
void PrintTo(const Word& w, std::ostream* os) {
    *os << w.name;
}

class WordLooksShaped : public WordPictures, public testing::WithParamInterface<Word> {};

TEST_P(WordLooksShaped, FromUnicode) {
    const Word& w = GetParam();
    EXPECT_GE(Score(w.unicode, w.unicode, Quorin::TEXT_UNICODE), lorra_fonts::kSameScore);
}

TEST_P(WordLooksShaped, FromZawgyi) {
    const Word& w = GetParam();
    if (!w.zawgyi) GTEST_SKIP() << "no Zawgyi spelling";
    EXPECT_GE(Score(w.unicode, w.zawgyi, Quorin::TEXT_ZAWGYI), lorra_fonts::kSameScore);
}

INSTANTIATE_TEST_SUITE_P(Words, WordLooksShaped, testing::ValuesIn(kWords),
                         [](const testing::TestParamInfo<Word>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
