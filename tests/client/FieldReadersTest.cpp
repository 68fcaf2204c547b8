// The field readers over both JSON shapes: the same member read through the object model and
// through a table, with the defaults for missing, mistyped and unparsable members.
#include "client/VD_Config.h"
#include "client/VD_Extensions.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// One record feeds most of the reader tests, so changing a member here can shift several
// expectations. It mixes real JSON types with texts that look like them: 12 beside "12", true
// beside " TRUE ", an object beside a text holding one. The value of big is above 2147483647, the
// largest 32-bit integer.
const char* const kRecord = R"({
    "text": "Ko&#x0040;Ko", "int": 12, "intText": "12", "fraction": 1.5, "whole": 12.0,
    "big": 9000000000, "neg": "-7", "flag": true, "flagText": " TRUE ", "no": "yes",
    "object": {"a": [1, 2]}, "objectText": "{\"z\":1}", "array": ["x", 2], "null": null,
    "date": "2018-05-01T10:00:00Z", "quoted": "[\"a\"]", "float": "2.5e1", "hex": "0x10"
})";

// Parsed anew on each call, so a test that changes its copy can't affect another. The type
// returned here or by table() selects which overload of a reader runs.
VD_JObject object() {
    return VD_JObject::parse(kRecord);
}
VD_Table table() {
    return VD_Table::parse(kRecord);
}

// Readers whose answer does not depend on the shape.
struct NumberCase {
    const char* member;
    int32_t asInt;
    double asDouble;
    bool asBool;
};
// googletest finds this by argument lookup and prints the member's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.member;
}

class SameOnBothShapes : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SameOnBothShapes, Numbers) {
    const auto& c = GetParam();
    EXPECT_EQ(VD_Utility::ParseInt(object(), c.member), c.asInt);
    EXPECT_EQ(VD_Utility::ParseInt(table(), c.member), c.asInt);
    EXPECT_DOUBLE_EQ(VD_Utility::ParseDouble(object(), c.member), c.asDouble);
    EXPECT_DOUBLE_EQ(VD_Utility::ParseDouble(table(), c.member), c.asDouble);
    // The float reader is checked on the table alone, against the double rounded to float.
    EXPECT_FLOAT_EQ(VD_Utility::ParseFloat(table(), c.member), static_cast<float>(c.asDouble));
    EXPECT_EQ(VD_Utility::ParseBool(object(), c.member), c.asBool);
    EXPECT_EQ(VD_Utility::ParseBool(table(), c.member), c.asBool);
}

// Integers are converted only when nothing is lost: 12.0 gives 12, but 1.5 gives 0 rather than 1,
// and 9000000000 gives 0 because it does not fit 32 bits. The text "2.5e1" is 25 as a double and 0
// as an integer, and "0x10" is 0 in both. Booleans ignore case and outer spaces, while "yes" and
// the number 12 read as false.
INSTANTIATE_TEST_SUITE_P(
    Cases, SameOnBothShapes,
    ::testing::Values(NumberCase{"int", 12, 12, false}, NumberCase{"intText", 12, 12, false},
                      NumberCase{"fraction", 0, 1.5, false}, NumberCase{"whole", 12, 12, false},
                      NumberCase{"big", 0, 9e9, false}, NumberCase{"neg", -7, -7, false},
                      NumberCase{"flag", 0, 0, true}, NumberCase{"flagText", 0, 0, true},
                      NumberCase{"no", 0, 0, false}, NumberCase{"float", 0, 25, false},
                      NumberCase{"hex", 0, 0, false}, NumberCase{"null", 0, 0, false},
                      NumberCase{"missing", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.member); });

// The value that ParseInt turns into 0 fits here. A fraction still reads as 0 and is not cut down
// to 1.
TEST(FieldReaders, LongReadsSixtyFourBits) {
    EXPECT_EQ(VD_Utility::ParseLong(table(), "big"), 9000000000LL);
    EXPECT_EQ(VD_Utility::ParseLong(table(), "fraction"), 0);
}

// The object model returns the text as stored and turns numbers, booleans and objects into their
// JSON text. The table decodes the character reference, so &#x0040; becomes @, and it answers a
// number with an empty string and a log line.
TEST(FieldReaders, StringsDifferByShape) {
    auto o = object();
    auto t = table();
    EXPECT_EQ(VD_Utility::ParseString(o, "text"), "Ko&#x0040;Ko");
    EXPECT_EQ(VD_Utility::ParseString(t, "text"), "Ko@Ko");
    EXPECT_EQ(VD_Utility::ParseString(o, "int"), "12");
    EXPECT_EQ(VD_Utility::ParseString(o, "flag"), "true");
    EXPECT_EQ(VD_Utility::ParseString(o, "object"), R"({"a":[1,2]})");
    // With the last argument true, the brackets and quotes around the value are removed, so ["a"]
    // gives a.
    EXPECT_EQ(VD_Utility::ParseString(o, "quoted", true), "a");
    EXPECT_EQ(VD_Utility::ParseString(o, "missing"), "");

    // The flag is static and shared by all tests in the program, so it is put back to true at the
    // end.
    VD_Config::bReleaseVersion = false;
    engine::LogCapture log;
    EXPECT_EQ(VD_Utility::ParseString(t, "int"), "");
    EXPECT_TRUE(log.Contains("Invalid type string and parse with : number"));
    EXPECT_EQ(VD_Utility::ParseString(t, "missing"), "");
    VD_Config::bReleaseVersion = true;
}

// Default-constructed values are JSON null. The container readers answer with an empty object or
// list instead of null, which lets callers nest one read inside another without checking each
// level.
TEST(FieldReaders, AbsentDataReadsAsDefaults) {
    VD_JObject none;
    VD_Table nothing;
    EXPECT_EQ(VD_Utility::ParseString(none, "a"), "");
    EXPECT_EQ(VD_Utility::ParseInt(nothing, "a"), 0);
    EXPECT_TRUE(VD_Utility::ParseHashtable(none, "a").is_object());
    EXPECT_TRUE(VD_Utility::ParseArrayList(nothing, "a").is_array());
    // A list where an object was expected is no object either.
    EXPECT_EQ(VD_Utility::ParseString(VD_JObject::parse("[1]"), "0"), "");
}

TEST(FieldReaders, HashtablesAndArrays) {
    auto o = object();
    auto t = table();
    EXPECT_EQ(VD_Utility::ParseHashtable(o, "object")["a"].size(), 2u);
    EXPECT_EQ(VD_Utility::ParseHashtable(o, "objectText")["z"], 1);   // a text holding an object
    EXPECT_TRUE(VD_Utility::ParseHashtable(t, "objectText").empty()); // tables take no text
    // A list is not taken as an object, nor an object as a list a few lines below. Both mismatches
    // give an empty container.
    EXPECT_TRUE(VD_Utility::ParseHashtable(o, "array").empty());
    EXPECT_EQ(VD_Utility::ParseArray(o, "array").size(), 2u);
    EXPECT_EQ(VD_Utility::ParseArrayList(t, "array").size(), 2u);
    EXPECT_TRUE(VD_Utility::ParseArray(o, "object").empty());

    VD_Config::bReleaseVersion = false;
    engine::LogCapture log;
    EXPECT_TRUE(VD_Utility::ParseArrayList(t, "text").empty());
    EXPECT_TRUE(log.Contains("Invalid type hashtable and parse with : string"));
    VD_Config::bReleaseVersion = true;
}

TEST(FieldReaders, DatesParseOrReadAsNow) {
    // Taken before the reads and cast to the unit the readers return, so the two can be
    // subtracted. The fallback dates are made slightly later, hence the five seconds of tolerance.
    auto now = std::chrono::time_point_cast<TimeSpan>(std::chrono::system_clock::now());
    EXPECT_EQ(VD_Extensions::ConvertToISODate(VD_Utility::ParseDate(object(), "date")),
              "2018-05-01T10:00:00");
    EXPECT_EQ(VD_Extensions::ConvertToISODate(VD_Utility::ParseDate(table(), "date")),
              "2018-05-01T10:00:00");
    // A missing member, a text that is no date and an impossible month all fall back to the
    // current time, so a caller can't tell them from a real date of today. TryParseDate is the
    // form that reports failure.
    for (auto d :
         {VD_Utility::ParseDate(object(), "missing"), VD_Utility::ParseDate(table(), "text"),
          VD_Utility::ParseDate(std::string_view("31/31/2018"))})
        EXPECT_LT(std::chrono::abs(d - now), std::chrono::seconds(5));
}

struct DateCase {
    const char* name;
    const char* text;
    const char* iso; // "" when it is not a date
};
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class DateForms : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateForms, Read) {
    auto d = VD_Utility::TryParseDate(GetParam().text);
    // Tests the first character, which is the terminator for an empty string. The other branch
    // compares with "none" when parsing failed, so an empty result is never dereferenced.
    if (!*GetParam().iso)
        EXPECT_FALSE(d);
    else
        EXPECT_EQ(d ? VD_Extensions::ConvertToISODate(*d) : "none", GetParam().iso);
}

// Results are in UTC: 10:00 at +06:30 becomes 03:30, and a text with no zone is taken as UTC
// already. Fractions of a second are dropped, and missing seconds or a missing time count as zero.
// The whole text must match, so junk after a valid date rejects it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateForms,
    ::testing::Values(DateCase{"utc", "2018-05-01T10:00:00Z", "2018-05-01T10:00:00"},
                      DateCase{"fraction", "2018-05-01T10:00:00.123Z", "2018-05-01T10:00:00"},
                      DateCase{"offset", "2018-05-01T10:00:00+06:30", "2018-05-01T03:30:00"},
                      DateCase{"spaced", "2018-05-01 10:00:00", "2018-05-01T10:00:00"},
                      DateCase{"noSeconds", "2018-05-01T10:00", "2018-05-01T10:00:00"},
                      DateCase{"dayOnly", "2018-05-01", "2018-05-01T00:00:00"},
                      DateCase{"month13", "2018-13-01", ""}, DateCase{"word", "tomorrow", ""},
                      DateCase{"trailingJunk", "2018-05-01T10:00:00Zjunk", ""},
                      DateCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldReaders, SetStringAndIncreaseDataCount) {
    VD_JObject o = VD_JObject::parse(R"({"name":"a"})");
    // A member that does not exist is not created, so the object keeps its single entry.
    VD_Utility::SetString(o, "missing", "", "x");
    EXPECT_EQ(o.size(), 1u);
    VD_Utility::SetString(o, "name", "", "b");
    // An empty third argument overwrites the member itself. A name there receives the value
    // instead, which leaves name at "b" and adds copy with "c".
    VD_Utility::SetString(o, "name", "copy", "c");
    EXPECT_EQ(o.dump(), R"({"name":"b","copy":"c"})");

    VD_Table t = VD_Table::object();
    // An absent counter starts from zero: 0 + 3 is 3, then 3 + 4 is 7.
    VD_Utility::IncreaseDataCount(t, "plays", 3);
    VD_Utility::IncreaseDataCount(t, "plays", 4);
    EXPECT_EQ(t["plays"], 7);
    t["max"] = 2147483647;
    VD_Utility::IncreaseDataCount(t, "max", 1); // a 32-bit counter wraps, it does not overflow
    EXPECT_EQ(t["max"], -2147483648LL);
}

// Outer spaces are allowed, but the rest must be a number in full: "4x" is 0, not 4. Values beyond
// 32 bits read as 0 instead of being clamped, and "nan" gives 0, so no NaN gets into later
// arithmetic.
TEST(Conversions, BareTexts) {
    EXPECT_EQ(VD_Utility::ParseInt(std::string_view(" 42 ")), 42);
    EXPECT_EQ(VD_Utility::ParseInt(std::string_view("4x")), 0);
    EXPECT_EQ(VD_Utility::ParseInt(std::string_view("99999999999")), 0);
    EXPECT_DOUBLE_EQ(VD_Utility::ParseDouble(std::string_view("-0.25")), -0.25);
    EXPECT_EQ(VD_Utility::ParseFloat(std::string_view("nan")), 0);
}

TEST(Conversions, BytesAndEscapes) {
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // \x80 escape.
    std::string my = "\xE1\x80\x80"
                     "A\xF0\x9F\x98\x80";
    std::string utf16 = VD_Utility::GetBytes(my);
    // The bytes are UTF-16: two for U+1000, two for A and four for the surrogate pair of the last
    // character, 8 in total. The low byte comes first, so U+1000 starts as 00 10. The explicit
    // length below keeps the leading zero byte from ending the string.
    EXPECT_EQ(utf16.size(), 8u);
    EXPECT_EQ(utf16.substr(0, 2), std::string("\x00\x10", 2));
    EXPECT_EQ(VD_Utility::GetString(utf16), my);
    // A leading UTF-8 byte order mark is dropped.
    EXPECT_EQ(VD_Utility::BytesToString("\xEF\xBB\xBFok"), "ok");
    // A complete escape of four digits becomes its character, while the cut-off one at the end
    // stays as written.
    EXPECT_EQ(VD_Utility::ToUnicode("a\\u1000b\\u00"), "a\xE1\x80\x80"
                                                       "b\\u00");
    // The separator follows every value, including the last.
    EXPECT_EQ(VD_Utility::GetSeperatedValues({"a", "b"}, ","), "a,b,");
    EXPECT_EQ(VD_Utility::ConvertDictToHash({{"k", 1}})["k"], 1);
    EXPECT_EQ(VD_Utility::ConvertListToArrayList({1, "x"}).size(), 2u);
}

} // namespace
