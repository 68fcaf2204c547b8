// The lyrics text format: tokens cut at every bracket, groups of four from the second token, the
// time fields, and the texts that give no rows or rows a reader may not expect.
#include "songs/lyrics/LyricsReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One time field and the seconds it must read as. Zero is also the answer for text that holds no
// time, so a case expecting 0 cannot tell a failed read from a real zero.
struct TimeCase {
    const char* name;
    const char* text;
    float seconds;
};

class LyricsTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(LyricsTime, ReadsMinutesAndSeconds) {
    EXPECT_FLOAT_EQ(LyricsReader::LyricsTimeToFloat(GetParam().text), GetParam().seconds);
}

// The first field counts as minutes and the second as seconds, so "01:02.5" gives 1 * 60 + 2.5 =
// 62.5. Minutes have no cap at 59: "75:00" gives 4500.
INSTANTIATE_TEST_SUITE_P(
    Format, LyricsTime,
    ::testing::Values(TimeCase{"MinutesAndFraction", "01:02.5", 62.5f},
                      TimeCase{"OneDigitMinutes", "0:07", 7}, TimeCase{"NoColonIsZero", "12", 0},
                      TimeCase{"ThirdFieldIgnored", "1:02:03", 62}, TimeCase{"Empty", "", 0},
                      TimeCase{"SpacesAroundFields", " 00:05 ", 5},
                      TimeCase{"LongMinutes", "75:00", 4500},
                      TimeCase{"NotANumberReadsZero", "ab:cd", 0}, TimeCase{"ColonOnly", ":", 0},
                      // Finite minutes whose seconds are not: no number either.
                      TimeCase{"TooLongToHoldReadsZero",
                               "99999999999999999999999999999999999999:00", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each bracket, opening or closing, ends a token, so n brackets give n + 1 tokens. The five here
// give six, and dropping the empty ones would shift every later group of four.
TEST(LyricsTokens, EmptyTokensBetweenAndAroundBracketsCount) {
    const auto tokens = LyricsReader::Tokens("[a][]b]");
    // The tokens are views that own no characters; the literal they are cut from outlives them.
    const std::vector<std::string_view> expected{"", "a", "", "", "b", ""};
    EXPECT_EQ(tokens, expected);
}

TEST(LyricsTokens, WorkedExampleCutsIntoNine) {
    const auto tokens =
        LyricsReader::Tokens("[00:02.5]Hello sun[00:05]\n[00:06]Good morning[00:09.25]\n");
    // Stops the test here on a wrong count, since tokens[8] below would read past the end.
    ASSERT_EQ(tokens.size(), 9u);
    EXPECT_EQ(tokens[2], "Hello sun");
    EXPECT_EQ(tokens[8], "\n");
}

struct Row {
    std::string text;
    // Duration is listed apart from the times because it is the size of their difference: start 3
    // and end 1 stay as they are and give 2.
    float start, end, duration;
};

struct RowsCase {
    const char* name;
    const char* lyrics;
    std::vector<Row> rows;
};

class LyricsRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(LyricsRows, GivesTheRowsOfTheText) {
    const auto rows = LyricsReader::Rows(GetParam().lyrics);
    const auto& expected = GetParam().rows;
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].strLyrics, expected[i].text);
        EXPECT_FLOAT_EQ(rows[i].startTime, expected[i].start);
        EXPECT_FLOAT_EQ(rows[i].endTime, expected[i].end);
        EXPECT_FLOAT_EQ(rows[i].duration, expected[i].duration);
        // A freshly read row is not yet started, whatever its start time.
        EXPECT_FALSE(rows[i].bStarted);
    }
}

// A group is start, text, end and separator. With start-only tags, "[00:01]A\n[00:02]B\n" puts
// "B\n" in the separator's place, so B gives no row. A start without a colon reads as 0 and keeps
// its row, while one with a colon but no number drops only its own group. In the too-long length
// case each time still fits a float, at about 3e38 seconds either side of zero, but their
// difference does not.
INSTANTIATE_TEST_SUITE_P(
    Format, LyricsRows,
    ::testing::Values(
        RowsCase{"WorkedExample",
                 "[00:02.5]Hello sun[00:05]\n[00:06]Good morning[00:09.25]\n",
                 {{"Hello sun", 2.5f, 5, 2.5f}, {"Good morning", 6, 9.25f, 3.25f}}},
        RowsCase{"EndBeforeStartGivesPositiveDuration", "[00:03]A[00:01]", {{"A", 3, 1, 2}}},
        RowsCase{"PrefixIgnoredAndSpacesKept",
                 "Title line\n[00:01]  two  spaces [00:02]\n",
                 {{"  two  spaces ", 1, 2, 1}}},
        RowsCase{"NoBrackets", "just words, no times", {}}, RowsCase{"EmptyText", "", {}},
        RowsCase{"EmptyLineText", "[00:01][00:02]\n", {{"", 1, 2, 1}}},
        RowsCase{"LastGroupWithoutEndTimeSkipped", "[00:01]A[00:02]\n[00:03]B", {{"A", 1, 2, 1}}},
        RowsCase{"LastGroupWithoutSeparatorKept", "[00:01]A[00:02]", {{"A", 1, 2, 1}}},
        RowsCase{"TimeWithoutColonStartsAtOnce", "[5]A[00:02]\n", {{"A", 0, 2, 2}}},
        RowsCase{"GroupWithBadTimeSkippedTheRestKept",
                 "[xx:01]A[00:02]\n[00:03]B[00:04]\n",
                 {{"B", 3, 4, 1}}},
        RowsCase{"TimeTooLongToHoldSkipped",
                 "[99999999999999999999999999999999999999:59]A[00:02]\n[00:03]B[00:04]\n",
                 {{"B", 3, 4, 1}}},
        RowsCase{"LengthTooLongToHoldSkipped",
                 "[-5000000000000000000000000000000000000:00]A"
                 "[5000000000000000000000000000000000000:00]\n[00:03]B[00:04]\n",
                 {{"B", 3, 4, 1}}},
        RowsCase{"SameStartTimes",
                 "[00:01]A[00:02]\n[00:01]B[00:03]\n",
                 {{"A", 1, 2, 1}, {"B", 1, 3, 2}}},
        // Start-only tags are not this format: their pairs are read as start and end.
        RowsCase{"StartOnlyTagsMisreadAsPairs", "[00:01]A\n[00:02]B\n", {{"A\n", 1, 2, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
