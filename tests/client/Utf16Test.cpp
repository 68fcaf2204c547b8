// The UTF-16 form of the texts handed across JNI: characters above U+FFFF become surrogate
// pairs (Java's modified UTF-8 would break them), NUL stays a character, bad input is U+FFFD.
#include "engine/platform/Utf16.h"

#include <gtest/gtest.h>

namespace {

// Both texts are string objects rather than char pointers so that a row can carry a NUL inside; a
// pointer would end the text there.
struct Utf16Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

class Utf16Text : public ::testing::TestWithParam<Utf16Case> {};

// Runs for valid text, where converting there and back must lose nothing.
TEST_P(Utf16Text, ConvertsBothWays) {
    const auto& c = GetParam();
    EXPECT_EQ(engine::Utf16FromUtf8(c.utf8), c.utf16);
    EXPECT_EQ(engine::Utf8FromUtf16(c.utf16), c.utf8);
}

// The emoji is U+1F600. Less 0x10000 that leaves 0xF600, whose upper bits 0x3D give 0xD83D and
// lower ten bits 0x200 give 0xDE00.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Text,
    ::testing::Values(Utf16Case{"empty", "", u""}, Utf16Case{"ascii", "Share me", u"Share me"},
                      Utf16Case{"myanmar", "\xE1\x80\x80\xE1\x80\xAD", u"\u1000\u102D"},
                      Utf16Case{"twoByte", "\xC3\xA9", u"\u00E9"},
                      Utf16Case{"emoji", "Hi \xF0\x9F\x98\x80!", u"Hi \xD83D\xDE00!"},
                      Utf16Case{"highestCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
                      Utf16Case{"nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// Only one way: the replacement character comes back as itself.
class BadUtf8 : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(BadUtf8, ReadsAsReplacementAndKeepsWhatFollows) {
    EXPECT_EQ(engine::Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

// Each byte of a bad sequence yields its own U+FFFD, so the truncated three-byte emoji gives
// three, and reading resumes at the next byte, which keeps the "z".
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUtf8,
    ::testing::Values(Utf16Case{"loneContinuation", "a\x80z", u"a\uFFFDz"},
                      Utf16Case{"truncatedAtEnd", "a\xF0\x9F\x98", u"a\uFFFD\uFFFD\uFFFD"},
                      Utf16Case{"interrupted", "\xE1\x80z", u"\uFFFD\uFFFDz"},
                      Utf16Case{"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Utf16Case{"encodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Utf16Case{"aboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf16Case{"invalidLead", "\xFF", u"\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16Pairs, HalfAPairReadsAsReplacement) {
    EXPECT_EQ(engine::Utf8FromUtf16(u"a\xD83D"), "a\xEF\xBF\xBD");
    EXPECT_EQ(engine::Utf8FromUtf16(u"\xDE00z"), "\xEF\xBF\xBDz");
    // The first high half is replaced on its own and must not swallow the second, which still
    // pairs with the low half after it.
    EXPECT_EQ(engine::Utf8FromUtf16(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

} // namespace
