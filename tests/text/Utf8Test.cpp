/*
 * Checks UTF-8 decoding and encoding, and the reading and writing of code point lists. A table of
 * byte strings drives one parameterized test that asks for the place of the first error and for
 * the decoded text; plain tests cover the way back and the list format. Cps turns UTF-16 into a
 * readable list for comparison, and a list into UTF-16 where a lone surrogate is needed as input.
 */
#include "text/Utf8.h"

#include "tests/text/CodePoints.h"
#include "text/CodePointList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using lorra_text::Utf8;

struct Utf8Case {
    const char* name;
    std::string bytes;
    // Byte offset where the first invalid sequence starts, or nullopt for valid input. "a\xE1\x80"
    // gives 1, the lead byte, not 3 where the input ends.
    std::optional<std::size_t> error;
    const char* decoded; // each invalid sequence one U+FFFD
};

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, FindsTheFirstErrorAndReplacesEachBadSequence) {
    EXPECT_EQ(Utf8::FindError(GetParam().bytes), GetParam().error);
    EXPECT_EQ(Cps(Utf8::ToUtf16(GetParam().bytes)), GetParam().decoded);
}

// A cut-off but possible prefix such as E1 80 becomes one U+FFFD, while in E0 80 AF the 80 cannot
// follow E0, so each of the three bytes gets its own. Literals are split before "a" or "b" because
// a hex escape would take that letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decode,
    testing::Values(Utf8Case{"Ascii", "ab", std::nullopt, "U+0061 U+0062"},
                    Utf8Case{"Myanmar", "\xE1\x80\x80", std::nullopt, "U+1000"},
                    Utf8Case{"Astral", "\xF0\x9F\x98\x80", std::nullopt, "U+1F600"},
                    Utf8Case{"StrayContinuation",
                             "a\x80"
                             "b",
                             1, "U+0061 U+FFFD U+0062"},
                    Utf8Case{"CutShort", "a\xE1\x80", 1, "U+0061 U+FFFD"},
                    Utf8Case{"Overlong", "\xC0\xAF", 0, "U+FFFD U+FFFD"},
                    Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", 0, "U+FFFD U+FFFD U+FFFD"},
                    Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", 0, "U+FFFD U+FFFD U+FFFD"},
                    Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", 0, "U+FFFD U+FFFD U+FFFD U+FFFD"},
                    Utf8Case{"BadLead",
                             "\xFF"
                             "a",
                             0, "U+FFFD U+0061"},
                    Utf8Case{"ErrorLater", "\xE1\x80\x80\xE1\x80\x80\xE1", 6,
                             "U+1000 U+1000 U+FFFD"},
                    Utf8Case{"Empty", "", std::nullopt, ""}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Utf8Encode, RoundTripsAndReplacesLoneSurrogates) {
    const std::string text = "a\xE1\x80\x80\xF0\x9F\x98\x80\xEE\x80\x80";
    EXPECT_EQ(Utf8::FromUtf16(Utf8::ToUtf16(text)), text);
    // Only the surrogate is replaced; the "a" after it must survive.
    EXPECT_EQ(Utf8::FromUtf16(Cps("U+D800 U+0061")), "\xEF\xBF\xBD"
                                                     "a");
}

TEST(CodePointList, FormatsAndParses) {
    EXPECT_EQ(lorra_text::CodePointList::Format(u"\u1031\u1000"), "U+1031 U+1000");
    EXPECT_EQ(lorra_text::CodePointList::Format(u"a"), "U+0061");
    EXPECT_EQ(lorra_text::CodePointList::Format(u""), "");
    EXPECT_EQ(lorra_text::CodePointList::Format(u"\U0001F600"), "U+1F600");
    EXPECT_EQ(lorra_text::CodePointList::Parse("u+1031  U+1f600"),
              std::u16string(u"\u1031\U0001F600"));
    // An empty list is a valid, empty text, distinct from the nullopt of a failed parse.
    EXPECT_EQ(lorra_text::CodePointList::Parse(""), std::u16string());
}

TEST(CodePointList, RejectsMalformedLists) {
    for (const char* bad : {"U+12", "1031", "U+1031,U+1000", "U+110000", "U+12G4", "U+"}) {
        std::size_t column = 0;
        EXPECT_FALSE(lorra_text::CodePointList::Parse(bad, &column).has_value()) << bad;
        // The column counts from 1 and points at the start of the bad item, not at the bad
        // character: "U+12G4" gives 1, not 5.
        EXPECT_EQ(column, 1u) << bad;
    }
    std::size_t column = 0;
    EXPECT_FALSE(lorra_text::CodePointList::Parse("U+1000 x", &column).has_value());
    EXPECT_EQ(column, 8u);
}
