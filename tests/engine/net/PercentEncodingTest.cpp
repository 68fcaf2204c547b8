/*
 * Checks PercentEncode and FormEncode against one table of texts, where the two expected results
 * part ways at a space: %20 in the first, + in the second.
 */
#include "engine/net/PercentEncoding.h"

#include <gtest/gtest.h>

namespace {

struct EncodingCase {
    const char* name;
    std::string text;
    std::string keep;
    std::string percent;
    std::string form;
};

class PercentEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncodingTest, EscapesAllButTheUnreservedAndTheKept) {
    const EncodingCase& c = GetParam();
    EXPECT_EQ(engine::PercentEncode(c.text, c.keep), c.percent);
    // FormEncode takes no characters to keep, so PlusKept leaves `form` empty and unchecked.
    if (c.keep.empty()) {
        EXPECT_EQ(engine::FormEncode(c.text), c.form);
    }
}

// Nul gives its length, 3, because a bare literal would end the string after "a".
const EncodingCase kCases[] = {
    {"Unreserved", "Az09-_.~", "", "Az09-_.~", "Az09-_.~"},
    {"Reserved", "a&b=c#d?e/f", "", "a%26b%3Dc%23d%3Fe%2Ff", "a%26b%3Dc%23d%3Fe%2Ff"},
    {"Space", "a b", "", "a%20b", "a+b"},
    {"Plus", "+95 9", "", "%2B95%209", "%2B95+9"},
    {"PlusKept", "+95&x", "+", "+95%26x", ""},
    {"Myanmar", "\xE1\x80\x80", "", "%E1%80%80", "%E1%80%80"},
    {"Nul", std::string("a\0b", 3), "", "a%00b", "a%00b"},
    {"Empty", "", "", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, PercentEncodingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
