// Texts from the user or the server on their way to a label: every Myanmar text comes out in the
// display form the labels use, whatever its encoding; other texts and display forms stay as
// they are.
#include "text/DisplayText.h"

#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"

#include <gtest/gtest.h>

namespace {

using Sorvane::Quorin;

std::string Shaped(const std::string& unicode, bool breaks = false) {
    return Quorin::processText(unicode, Quorin::TEXT_UNICODE, true, breaks);
}

const std::string kMaung = "\u1019\u1031\u102C\u1004\u103A";             // a boy's name, Unicode
const std::string kSongs = "\u101E\u102E\u1001\u103B\u1004\u103A\u1038"; // "songs", Unicode

struct DisplayCase {
    const char* name;
    std::string text;
    std::string expected;
};

class DisplayTextOf : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextOf, GivesTheLabelsDisplayForm) {
    const DisplayCase& c = GetParam();
    const std::string shown = DisplayText::Of(c.text);
    EXPECT_EQ(shown, c.expected);
    // Shaping what is shown again changes nothing.
    EXPECT_EQ(DisplayText::Of(shown), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayTextOf,
    ::testing::Values(
        DisplayCase{"UnicodeName", kMaung, Shaped(kMaung)},
        DisplayCase{"ZawgyiName", VD_CodeConverter::ConvertUnicodeToZawgyi(kSongs), Shaped(kSongs)},
        DisplayCase{"MixedWithLatin", "Ko " + kMaung + " (7)", Shaped("Ko " + kMaung + " (7)")},
        DisplayCase{"Latin", "Aye Aye Mon", "Aye Aye Mon"},
        DisplayCase{"AlreadyShaped", Shaped(kSongs), Shaped(kSongs)}, DisplayCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayText, AZawgyiTextIsReadAsZawgyi) {
    const std::string zawgyi = VD_CodeConverter::ConvertUnicodeToZawgyi(kSongs);
    ASSERT_EQ(VD_CodeConverter::DetectEncoding(zawgyi), VD_CodeConverter::MyanmarFontType::Zawgyi);
    EXPECT_NE(Quorin::processText(zawgyi, Quorin::TEXT_UNICODE, true, false), Shaped(kSongs));
}

TEST(DisplayText, BreaksAreSyllableBreaksWhereAsked) {
    EXPECT_EQ(DisplayText::Of(kSongs, true), Shaped(kSongs, true));
    EXPECT_NE(DisplayText::Of(kSongs, true), DisplayText::Of(kSongs));
}

TEST(DisplayText, TypedTextIsReadAsUnicode) {
    EXPECT_EQ(DisplayText::OfUnicode(kMaung), Shaped(kMaung));
    EXPECT_EQ(DisplayText::OfUnicode("Mya"), "Mya");
}

TEST(DisplayText, OnlyTheDeviceFormNeedsTheMyanmarFont) {
    EXPECT_TRUE(DisplayText::InDisplayForm(Shaped(kMaung)));
    EXPECT_TRUE(DisplayText::InDisplayForm("a\uE09F"));
    EXPECT_FALSE(DisplayText::InDisplayForm("a\uE0A0")); // past the font's forms
    EXPECT_FALSE(DisplayText::InDisplayForm(kMaung));
    EXPECT_FALSE(DisplayText::InDisplayForm("Mya"));
}

} // namespace
