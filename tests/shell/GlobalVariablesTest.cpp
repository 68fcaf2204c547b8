// App-wide state: the starting values, the Myanmar digits and the short number texts.

#include "shell/GlobalVariables.h"

#include "shell/MyUtility.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GlobalVariablesTest, StartsOpenAndEmpty) {
    EXPECT_TRUE(GlobalVariables::canButtonClick);
    EXPECT_FALSE(GlobalVariables::bShowingPopupBox);
    EXPECT_EQ(GlobalVariables::lastMenu, MenuType::None);
    EXPECT_EQ(GlobalVariables::songType, SongType::Songs);
    EXPECT_TRUE(GlobalVariables::strTitleID.empty());
    EXPECT_TRUE(GlobalVariables::audioContents.empty());
    EXPECT_FALSE(GlobalVariables::audioContentStruct.has_value());
    EXPECT_FALSE(GlobalVariables::bAuthorised);
    EXPECT_FALSE(GlobalVariables::bUpdatedChecked);
    EXPECT_EQ(static_cast<int>(MenuType::None), 10);
    EXPECT_EQ(static_cast<int>(SongType::EnglishSongs), 3);
}

TEST(GlobalVariablesTest, MyanmarDigitsAreTheTenCodePointsInOrder) {
    for (int k = 0; k < 10; ++k) {
        const char32_t cp = 0x1040 + k;
        const std::string expected = {static_cast<char>(0xE0 | (cp >> 12)),
                                      static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                                      static_cast<char>(0x80 | (cp & 0x3F))};
        EXPECT_EQ(GlobalVariables::numbersMyanmar[k], expected) << k;
    }
}

struct DigitCase {
    const char* in;
    const char* out;
    friend void PrintTo(const DigitCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }
};

class ConvertToZawgyi : public ::testing::TestWithParam<DigitCase> {};

TEST_P(ConvertToZawgyi, ReplacesEveryAsciiDigit) {
    EXPECT_EQ(GlobalVariables::ConvertToZawgyi(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConvertToZawgyi,
    ::testing::Values(DigitCase{"", ""}, DigitCase{"no digits here", "no digits here"},
                      DigitCase{"a1b2", "a\u1041b\u1042"},
                      DigitCase{"0123456789", "\u1040\u1041\u1042\u1043\u1044\u1045\u1046\u1047"
                                              "\u1048\u1049"},
                      DigitCase{"သီချင်း 12/30", "သီချင်း \u1041\u1042/\u1043\u1040"},
                      DigitCase{"\u1041 stays", "\u1041 stays"}));

struct ShortCase {
    int64_t value;
    bool checkThousand;
    const char* text;
    friend void PrintTo(const ShortCase& c, std::ostream* os) {
        *os << c.value << (c.checkThousand ? " with K" : "");
    }
};

class ShortCurrency : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortCurrency, Formats) {
    const ShortCase& c = GetParam();
    EXPECT_EQ(MyUtility::GetShortCurrency(c.value, c.checkThousand), c.text)
        << c.value << (c.checkThousand ? " K" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ShortCurrency,
    ::testing::Values(ShortCase{0, true, "0000"}, ShortCase{0, false, "0000"},
                      ShortCase{1500000, false, "1.5M"}, ShortCase{1234567, true, "1.23M"},
                      ShortCase{2500, true, "2.5K"}, ShortCase{1000, true, "1K"},
                      ShortCase{1000, false, "1000"}, ShortCase{999, true, "999"},
                      ShortCase{-999, true, "-999"}, ShortCase{-1500, true, "-1.5K"},
                      ShortCase{-2000000, true, "-2000K"}, ShortCase{-5, false, "-5"},
                      ShortCase{999999, true, "1000K"}));

TEST(ShortCurrencyTest, BothIntegerWidthsAgree) {
    EXPECT_EQ(MyUtility::toShortCurrency(int32_t{2500}, true), "2.5K");
    EXPECT_EQ(MyUtility::toShortCurrency(int64_t{5000000000}, false), "5000M");
}

} // namespace
