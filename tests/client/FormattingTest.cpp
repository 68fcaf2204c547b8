/*
 * Pins down the exact results of the text, time and shuffle helpers in VD_Utility and
 * VD_Extensions, chiefly by running tables of inputs beside their expected outputs. Tests of dates
 * measure from one fixed moment, kNow, so their results do not depend on when they run; one test
 * reads the real clock and leaves slack for it. The rows sit on either side of each limit, so
 * moving a limit by one second or one character makes a row fail. Tests share constants but no
 * changing state, and can run in any order.
 */
#include "client/VD_Extensions.h"
#include "client/VD_Utility.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace std::chrono;

// Builds the moment from a calendar day plus a time of day. The sum has a precision of whole
// seconds, so the cast brings it to the finer TimeSpan unit in which DateTime counts.
DateTime at(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
    return time_point_cast<TimeSpan>(date::sys_days(date::year{y} / m / d) + hours(hh) +
                                     minutes(mm) + seconds(ss));
}

// The day matters as well as the hour: the rows that expect a written date, such as 03/31/2018 for
// 31 days back, are counted from 1 May 2018.
const DateTime kNow = at(2018, 5, 1, 10, 0, 0);

// One row of the relative-date table. A positive secondsAgo lies in the past and a negative one in
// the future, because the test subtracts it from kNow.
struct PrettyCase {
    const char* name;
    int64_t secondsAgo;
    const char* expected;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct instead of the case name.
void PrintTo(const PrettyCase& c, std::ostream* os) {
    *os << c.name;
}

class PrettyDateTest : public ::testing::TestWithParam<PrettyCase> {};

TEST_P(PrettyDateTest, GivesTheRelativeText) {
    DateTime d = kNow - seconds(GetParam().secondsAgo);
    EXPECT_EQ(VD_Utility::GetPrettyDate(d, kNow), GetParam().expected);
}

// Lets the rows state a limit as a multiple of a day plus or minus a second: 2 * kDay - 1 is
// 172799, the last second that still reads "yesterday".
constexpr int64_t kDay = 86400;

// Spans count elapsed time, not calendar days: 23:59:59 back is already 30 April but reads "23
// hours ago". Minutes, hours and days round down, so 119 seconds is 1 minute, while weeks round
// up: 8 days is 8/7 and gives 2, 30 days is 30/7 and gives 5. From 31 days on the date is written.
// The lambda turns the row name into part of the test name, so names must be unique and hold
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Spans, PrettyDateTest,
    ::testing::Values(
        PrettyCase{"now", 0, "just now"}, PrettyCase{"seconds59", 59, "just now"},
        PrettyCase{"seconds60", 60, "1 minute ago"}, PrettyCase{"seconds119", 119, "1 minute ago"},
        PrettyCase{"seconds120", 120, "2 minutes ago"},
        PrettyCase{"seconds3599", 3599, "59 minutes ago"}, PrettyCase{"hour", 3600, "1 hour ago"},
        PrettyCase{"seconds7199", 7199, "1 hour ago"}, PrettyCase{"twoHours", 7200, "2 hours ago"},
        PrettyCase{"dayLess1s", kDay - 1, "23 hours ago"}, PrettyCase{"day", kDay, "yesterday"},
        PrettyCase{"twoDaysLess1s", 2 * kDay - 1, "yesterday"},
        PrettyCase{"twoDays", 2 * kDay, "2 days ago"},
        PrettyCase{"sixDays", 6 * kDay, "6 days ago"}, PrettyCase{"week", 7 * kDay, "1 weeks ago"},
        PrettyCase{"eightDays", 8 * kDay, "2 weeks ago"},
        PrettyCase{"thirtyDays", 30 * kDay, "5 weeks ago"},
        PrettyCase{"thirtyOneDays", 31 * kDay, "03/31/2018"},
        // The future: under a day reads as now, a day or more as the date.
        PrettyCase{"ahead30s", -30, "just now"},
        PrettyCase{"aheadDayLess1s", -(kDay - 1), "just now"},
        PrettyCase{"aheadDay", -kDay, "05/02/2018"},
        PrettyCase{"aheadFortyDays", -40 * kDay, "06/10/2018"}),
    [](const auto& info) { return std::string(info.param.name); });

// These overloads read the clock themselves, so the flag given to Now has to match the flag given
// to the formatter. The ages sit inside a minute to absorb a slow run: 90 seconds stays "1 minute
// ago" for another 30, and 200 seconds stays "3 minutes ago" for another 40.
TEST(PrettyDateTest, BothEntryPointsUseTheClockTheyAreAskedFor) {
    DateTime utcAgo = VD_Utility::Now(true) - seconds(90);
    EXPECT_EQ(VD_Utility::GetPrettyDate(utcAgo, true), "1 minute ago");
    EXPECT_EQ(VD_Extensions::toPrettyDate(utcAgo, true), "1 minute ago");
    DateTime localAgo = VD_Utility::Now(false) - seconds(200);
    EXPECT_EQ(VD_Utility::GetPrettyDate(localAgo, false), "3 minutes ago");
}

// The two classes cut at the same place but end differently: VD_Utility adds "..." to a text it
// has shortened, VD_Extensions adds nothing. Hence two expected results for one input.
struct CutCase {
    const char* text;
    int length;
    const char* utility;    // VD_Utility::CutoutString
    const char* extensions; // VD_Extensions::CutoutString
};

TEST(TextTest, CutoutStringKeepsWholeCharacters) {
    // Three bytes to a letter, nine in all. A cut at 2 must keep six bytes; counting bytes instead
    // would split the first letter and leave broken UTF-8.
    const std::string myanmar = "\xe1\x80\x80\xe1\x80\x81\xe1\x80\x82"; // three letters
    // A length equal to the text leaves it whole with no dots. Length 0 still yields "..." from
    // VD_Utility for "abc", while an empty text stays empty. The rows hold pointers into myanmar,
    // which must therefore outlive them.
    const CutCase cases[] = {
        {"abcdefghij", 10, "abcdefghij", "abcdefghij"},
        {"abcdefghij", 11, "abcdefghij", "abcdefghij"},
        {"abcdefghij", 4, "abcd...", "abcd"},
        {"abc", 0, "...", ""},
        {"", 3, "", ""},
        {myanmar.c_str(), 2, "\xe1\x80\x80\xe1\x80\x81...", "\xe1\x80\x80\xe1\x80\x81"},
        {myanmar.c_str(), 3, myanmar.c_str(), myanmar.c_str()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VD_Utility::CutoutString(c.text, c.length), c.utility) << c.text << c.length;
        EXPECT_EQ(VD_Extensions::CutoutString(c.text, c.length), c.extensions)
            << c.text << c.length;
    }
}

// The limit is 18: a text of that length is returned unchanged, 19 loses one character and 40
// loses 22, with no dots to mark the cut.
TEST(TextTest, CutoutShortStringCutsNineteenAndMoreToEighteen) {
    EXPECT_EQ(VD_Extensions::CutoutShortString(std::string(19, 'a')), std::string(18, 'a'));
    EXPECT_EQ(VD_Extensions::CutoutShortString(std::string(40, 'b')), std::string(18, 'b'));
    EXPECT_EQ(VD_Extensions::CutoutShortString(std::string(18, 'c')), std::string(18, 'c'));
}

// Trimming stops at the first character that is not a space, so trailing spaces survive, and a
// text made up of spaces becomes empty. The last row guards a multi-byte letter at the front from
// being taken for a space.
TEST(TextTest, TrimFirstWhiteSpacesDropsEveryKindOfLeadingSpace) {
    const std::pair<const char*, const char*> cases[] = {
        {" \t\r\n abc ", "abc "},
        {"\xc2\xa0\xe3\x80\x80x y", "x y"}, // no-break and ideographic spaces
        {"abc", "abc"},
        {"   ", ""},
        {"", ""},
        {"\xe1\x80\x80 ", "\xe1\x80\x80 "},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(VD_Extensions::TrimFirstWhiteSpaces(in), out) << in;
}

// An empty entry leaves no empty slot between separators, yet the last text is still followed by
// one: "a", "", "b" gives "a, b, ". TrimWhiteSpaces drops entries of zero length, but an entry
// holding a single space is kept.
TEST(TextTest, ListsOfTexts) {
    EXPECT_EQ(VD_Extensions::SeperateAsString({"a", "", "b"}, ", "), "a, b, ");
    EXPECT_EQ(VD_Extensions::SeperateAsString({"a", ""}, "|"), "a|");
    EXPECT_EQ(VD_Extensions::SeperateAsString({}, "|"), "");
    EXPECT_EQ(VD_Extensions::TrimWhiteSpaces({"", "a", "", " ", "b"}),
              (std::vector<std::string>{"a", " ", "b"}));
}

// An entity is replaced when it is complete. Without its closing semicolon it stays in the text as
// typed.
TEST(TextTest, EncodeStringRestoresAngleBrackets) {
    EXPECT_EQ(VD_Extensions::EncodeString("&#x003c;b&#x003e;x&#x003c;/b&#x003e;"), "<b>x</b>");
    EXPECT_EQ(VD_Extensions::EncodeString("&#x003c"), "&#x003c");
}

// Words around an address do not matter, but a full stop straight after it makes the text invalid.
TEST(TextTest, EmailAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"mya@example.mm", true},
        {"mya@example.mm.", false},
        {"", false},
        {"mya.example.mm", false},
        {"mya@example", false},
        {"a.b+c@d-e.co.uk", true},
        {"name: mya@example.mm here", true}, // the pattern is searched, not anchored
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(VD_Extensions::IsValidEmailAddress(text), valid) << text;
    // Long texts are refused before the pattern engine could run out of stack on them.
    std::string longest(VD_Extensions::MaxEmailTextLength - 5, 'a');
    // "@b.mm" has five characters, so this text is exactly MaxEmailTextLength long and still
    // accepted. The next line adds one more letter and is refused.
    EXPECT_TRUE(VD_Extensions::IsValidEmailAddress(longest + "@b.mm"));
    EXPECT_FALSE(VD_Extensions::IsValidEmailAddress(longest + "a@b.mm"));
    EXPECT_FALSE(VD_Extensions::IsValidEmailAddress(std::string(200000, 'a') + "@b.mm"));
}

// Hours are what remains after whole days are taken out: 90000 seconds is one day and one hour,
// and shows "01:00:00". A negative span carries its sign in every non-zero part, so -3661 gives
// "-01:-01:-01" and -30 gives "00:00:-30".
TEST(TimeTextTest, TimeLeftShowsHoursMinutesSecondsOfTheSpan) {
    const std::pair<int64_t, const char*> cases[] = {
        {90000, "01:00:00"}, {3661, "01:01:01"},     {0, "00:00:00"},    {86399, "23:59:59"},
        {59, "00:00:59"},    {-3661, "-01:-01:-01"}, {-30, "00:00:-30"},
    };
    for (const auto& [secs, text] : cases)
        EXPECT_EQ(VD_Extensions::toHumanReadableTimeLeft(secs), text) << secs;
    // The overload with two moments takes the end first and the current time second; swapping them
    // turns the sign around, as the next check shows with an end one minute in the past.
    EXPECT_EQ(
        VD_Extensions::toHumanReadableTimeLeft(kNow + hours(2) + minutes(3) + seconds(4), kNow),
        "02:03:04");
    EXPECT_EQ(VD_Extensions::toHumanReadableTimeLeft(kNow - minutes(1), kNow), "00:-01:00");
}

// Unlike the time-left text, hours run on past 24 and the sign is dropped: 90061 seconds is 25
// hours, 1 minute and 1 second, and -3700 reads the same as 3700. Parts are not padded with zeros.
TEST(TimeTextTest, TimeFromTick) {
    const std::pair<int64_t, const char*> cases[] = {
        {3700, "1 : 1 : 40 sec(s)"},
        {0, "0 : 0 : 0 sec(s)"},
        {90061, "25 : 1 : 1 sec(s)"},
        {-3700, "1 : 1 : 40 sec(s)"},
    };
    for (const auto& [tick, text] : cases) EXPECT_EQ(VD_Extensions::GetTimeFromTick(tick), text);
}

TEST(TimeTextTest, DatesAndTicks) {
    EXPECT_EQ(VD_Extensions::ConvertToISODate(kNow), "2018-05-01T10:00:00");
    // Fractions of a second are cut off, not rounded up to 10:00:01.
    EXPECT_EQ(VD_Extensions::ConvertToISODate(kNow + milliseconds(999)), "2018-05-01T10:00:00");
    // Ticks count from 0001-01-01 at ten million a second: 636607656000000000 is 63660765600
    // seconds, or 736814 days and 10 hours.
    EXPECT_EQ(VD_Extensions::ParseDateFromTick(636607656000000000), kNow);
    EXPECT_EQ(VD_Extensions::ConvertToISODate(VD_Extensions::ParseDateFromTick(0)),
              "0001-01-01T00:00:00");
    // A single tick must survive the conversion, which it would not if the value passed through a
    // double.
    EXPECT_EQ(VD_Extensions::ParseDateFromTick(636607656000000001) - kNow, TimeSpan(1));
    // The result is the second moment minus the first, so reversed arguments give a negative span.
    EXPECT_EQ(VD_Extensions::CalculateTimeSpan(kNow, kNow + hours(3)), hours(3));
    EXPECT_EQ(VD_Extensions::CalculateTimeSpan(kNow + hours(3), kNow), -hours(3));
}

TEST(ShuffleTest, KeepsTheElementsAndReordersThem) {
    std::vector<int> original(20);
    // Values equal their positions, so a value can later serve as an index into firstSeen, and the
    // list is already in sorted order for the comparison after each round.
    for (int i = 0; i < 20; ++i) original[static_cast<size_t>(i)] = i;
    bool moved = false;
    std::vector<int> firstSeen(20, 0);
    // Enough rounds that a fair draw leaves an element never first with odds below 1e-40
    // (with 200 it happened about once in 1,400 runs).
    for (int round = 0; round < 2000; ++round) {
        // Each round shuffles a fresh copy, so every draw starts from the same order.
        auto list = original;
        VD_Extensions::Shuffle(list);
        moved |= list != original;
        // Has to come before the sort, after which the front would hold 0 in every round.
        firstSeen[static_cast<size_t>(list[0])]++;
        std::sort(list.begin(), list.end());
        // Sorting back to the original proves that no element was lost or doubled. ASSERT stops at
        // the first bad round instead of reporting up to 2000.
        ASSERT_EQ(list, original);
    }
    EXPECT_TRUE(moved);
    // Every element reaches the front now and then: the draw covers the whole list.
    EXPECT_EQ(std::count(firstSeen.begin(), firstSeen.end(), 0), 0);
    // An empty list has no last index to draw from and a single element has nowhere to go; both
    // must pass through without harm.
    std::vector<int> none, one{7};
    VD_Extensions::Shuffle(none);
    VD_Extensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

} // namespace
