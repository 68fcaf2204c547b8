#include "tests/text/CodePoints.h"
#include "text/RegexPattern.h"
#include "text/RegexRuleSet.h"
#include "text/Utf8.h"
#include "text/VD_CodeConverter.h"
#include "text/rules/DetectionPatterns.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Type = VD_CodeConverter::MyanmarFontType;
using lorra_text::RegexPattern;
using lorra_text::RegexRule;
using lorra_text::RegexRuleSet;

namespace {

std::u16string ToZawgyi(std::string_view cps) {
    return VD_CodeConverter::ConvertUnicodeToZawgyi(std::u16string_view(Cps(cps)));
}
std::u16string ToUnicode(std::string_view cps) {
    return VD_CodeConverter::ConvertZawgyiToUnicode(std::u16string_view(Cps(cps)));
}

} // namespace

// --- the rule machinery ---------------------------------------------------------------------

TEST(RuleTables, EveryRuleAndAlternativeCompiles) {
    EXPECT_NO_THROW(VD_CodeConverter::Prepare());
    for (const auto& a : lorra_text::kUnicodeAlternatives)
        EXPECT_NO_THROW(RegexPattern(a.pattern, "Unicode alternative " + std::to_string(a.number)));
    for (const auto& a : lorra_text::kZawgyiAlternatives)
        EXPECT_NO_THROW(RegexPattern(a.pattern, "Zawgyi alternative " + std::to_string(a.number)));
}

TEST(RuleTables, RuleThatDoesNotCompileNamesItsNumber) {
    const RegexRule bad[] = {{1, R"(\u1000)", "U+1001"}, {37, R"((\u1000)", "$1"}};
    try {
        RegexRuleSet set("Test table", bad);
        FAIL() << "a broken pattern was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Test table rule 37"), std::string::npos) << e.what();
    }
}

TEST(RuleTables, ReplacementReferringToAMissingGroupNamesItsNumber) {
    const RegexRule bad[] = {{5, R"((\u1000))", "U+1031 $2"}};
    try {
        RegexRuleSet set("Test table", bad);
        FAIL() << "a reference to a missing group was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Test table rule 5"), std::string::npos) << e.what();
    }
}

TEST(RuleTables, PatternSyntaxIsTranslatedInOnePlace) {
    EXPECT_EQ(RegexPattern::TranslatePattern(R"(\u102f[\u1000-\u1021]\s)"),
              R"(\x{102f}[\x{1000}-\x{1021}]\s)");
    // An escaped backslash followed by "u" is not a code unit.
    EXPECT_EQ(RegexPattern::TranslatePattern(R"(\\u1000)"), R"(\\u1000)");
}

// The conventions every pass follows, on small tables of their own.
struct PassCase {
    const char* name;
    RegexRule rule;
    const char* input;
    const char* expected;
};

class RulePass : public testing::TestWithParam<PassCase> {};

TEST_P(RulePass, FollowsTheMatchingConventions) {
    const PassCase& c = GetParam();
    const RegexRule rules[] = {c.rule};
    RegexRuleSet set("Test", rules);
    EXPECT_EQ(Cps(set.Apply(Cps(c.input))), c.expected);
    // Two copies as two lines convert as each alone.
    if (Cps(c.input).find(u'\n') != std::u16string::npos) return;
    std::u16string two = Cps(c.input) + u"\n" + Cps(c.input);
    std::u16string expected = Cps(c.expected) + u"\n" + Cps(c.expected);
    EXPECT_EQ(Cps(set.ApplyLines(two)), Cps(expected));
}

// Converting lines together gives what each gives alone, also where a rule could look past a
// line feed (\s) or match a line's start.
// The lines converted one by one, joined again.
std::u16string EachLineAlone(const RegexRuleSet& set, const std::u16string& lines) {
    std::u16string alone;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = lines.find(u'\n', begin);
        alone += set.Apply(std::u16string_view(lines).substr(begin, end - begin));
        if (end == std::u16string::npos) break;
        alone += u'\n';
        begin = end + 1;
    }
    return alone;
}

TEST(RuleLines, EachLineConvertsAsAlone) {
    const RegexRule rules[] = {{1, R"((?<=\s)\u1000)", "U+1001"},
                               {2, R"(\u1000)", "U+1002"},
                               {3, R"((?<=\u1002)\u1031)", "U+1003"}};
    RegexRuleSet set("Test", rules);
    const std::u16string lines = u"\u1000 \u1000\n\u1000\u1031\n\n\u1031";
    const std::u16string alone = EachLineAlone(set, lines);
    EXPECT_EQ(Cps(set.ApplyLines(lines)), Cps(alone));
    EXPECT_EQ(Cps(alone), Cps(u"\u1002 \u1001\n\u1002\u1003\n\n\u1031"));
}

// A rule left to PCRE2 that names every unit it can match is searched only in the runs of those
// units around its required unit: the same result as the whole text searched.
TEST(RuleLines, ARegularExpressionRunsOnlyWhereItsRequiredUnitIs) {
    const RegexRule rules[] = {
        {1, R"(([\u1000-\u1021])((?:\u103b)?)((?:\u103d)*)\u1031)", "U+1031 $1 $2 $3"}};
    RegexRuleSet set("Test", rules);
    const std::u16string lines = u"\u1000\u103b\u1031 \u1001\u1031\u1002\u103d\u103d\u1031\n"
                                 u"\u1031\u1000\u102c\u1031\u1003\u103b\u103b\u1031\n"
                                 u"\u1004\u1031";
    const std::u16string alone = EachLineAlone(set, lines);
    EXPECT_EQ(Cps(set.ApplyLines(lines)), Cps(alone));
    EXPECT_EQ(Cps(alone), Cps(u"\u1031\u1000\u103b \u1031\u1001\u1031\u1002\u103d\u103d\n"
                              u"\u1031\u1000\u102c\u1031\u1003\u103b\u103b\u1031\n\u1031\u1004"));
}

INSTANTIATE_TEST_SUITE_P(
    Conventions, RulePass,
    testing::Values(
        // Look-behind sees the text before the pass: the second U+1000 follows an original
        // U+1000, not the U+1001 the pass has just written.
        PassCase{"LookBehindSeesPassInput",
                 {1, R"((?<=\u1000)\u1000)", "U+1001"},
                 "U+1000 U+1000 U+1000",
                 "U+1000 U+1001 U+1001"},
        PassCase{"LookAheadSeesPassInput",
                 {1, R"(\u1000(?=\u1000))", "U+1001"},
                 "U+1000 U+1000 U+1000",
                 "U+1001 U+1001 U+1000"},
        // A group that takes no part gives nothing.
        PassCase{"GroupNotTakingPart",
                 {1, R"((\u1000)|(\u1001))", "$2 U+0021 $1"},
                 "U+1000 U+1001",
                 "U+0021 U+1000 U+1001 U+0021"},
        PassCase{"EmptyReplacement", {1, R"(\u1000)", ""}, "U+0061 U+1000 U+0062", "U+0061 U+0062"},
        // A pattern that can match the empty text inserts once at every position, like Perl.
        PassCase{"EmptyMatch",
                 {1, R"(\u1000*)", "U+0021"},
                 "U+0061 U+1000",
                 "U+0021 U+0061 U+0021 U+0021"},
        // $ is the end of the text or just before a final line break; ^ only the start.
        PassCase{"DollarBeforeFinalNewline",
                 {1, R"(\u1031$)", "U+0021"},
                 "U+1031 U+1031 U+000A",
                 "U+1031 U+0021 U+000A"},
        PassCase{"CaretOnlyAtStart",
                 {1, R"(^\u1031)", "U+0021"},
                 "U+1031 U+000A U+1031",
                 "U+0021 U+000A U+1031"},
        // Code units, not code points: half of a surrogate pair is a unit of its own.
        PassCase{"CodeUnits", {1, R"(\uDC00)", "U+0021"}, "U+10000", "U+D800 U+0021"}),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// --- Unicode to Zawgyi and back ---------------------------------------------------------------

struct ConversionCase {
    const char* name;
    const char* unicode;
    const char* zawgyi;
    bool roundTrip; // Zawgyi to Unicode gives the Unicode text back
};

class UnicodeZawgyi : public testing::TestWithParam<ConversionCase> {};

TEST_P(UnicodeZawgyi, ConvertsToZawgyi) {
    EXPECT_EQ(Cps(ToZawgyi(GetParam().unicode)), GetParam().zawgyi);
}

TEST_P(UnicodeZawgyi, ConvertsBack) {
    if (!GetParam().roundTrip) GTEST_SKIP() << "Zawgyi cannot tell these apart";
    EXPECT_EQ(Cps(ToUnicode(GetParam().zawgyi)), GetParam().unicode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnicodeZawgyi,
    testing::Values(
        ConversionCase{"VowelSignEInFront", "U+1000 U+1031", "U+1031 U+1000", true},
        // 36 moves E, 37 moves RA, 86 renumbers it, 92 makes the wide form.
        ConversionCase{"MedialRaAndVowelE", "U+1000 U+103C U+1031", "U+1031 U+107E U+1000", true},
        ConversionCase{"NarrowRaAsatWord", "U+1019 U+103C U+1014 U+103A U+1019 U+102C",
                       "U+103B U+1019 U+1014 U+1039 U+1019 U+102C", true},
        // 36 then the kinzi rules 38 and 42.
        ConversionCase{"Kinzi", "U+101E U+1004 U+103A U+1039 U+1018 U+1031 U+102C",
                       "U+101E U+1031 U+1018 U+1064 U+102C", true},
        // 93 works on the wide form 92 made: wide RA before an upper vowel.
        ConversionCase{"WideRaBeforeUpperVowel", "U+1000 U+103C U+102D", "U+1080 U+1000 U+102D",
                       true},
        // 94: wide RA before WA (renumbered by 87 to U+103C).
        ConversionCase{"WideRaBeforeWa", "U+1000 U+103C U+103D", "U+1082 U+1000 U+103C", true},
        // 95: narrow RA before an upper vowel.
        ConversionCase{"NarrowRaBeforeUpperVowel", "U+1019 U+103C U+102D", "U+107F U+1019 U+102D",
                       true},
        // 15 looks behind at the medial before the renumbering of 85.
        ConversionCase{"LongUAfterMedialYa", "U+1000 U+103B U+102F", "U+1000 U+103A U+1033", true},
        // 5 makes U+1094 after U; 99 then looks behind at the U+1033 made by 15.
        ConversionCase{"DotBelowAfterLongU", "U+1000 U+103B U+102F U+1037",
                       "U+1000 U+103A U+1033 U+1095", true},
        ConversionCase{"DotBelowAfterNa", "U+1014 U+1037", "U+1014 U+1094", true},
        // 47 and then the stacked forms: NA before a stacked consonant is the short one.
        ConversionCase{"StackedConsonant", "U+1019 U+1039 U+1018", "U+1019 U+107B", true},
        ConversionCase{"ShortNaBeforeLowerVowel", "U+1014 U+102F", "U+108F U+102F", true},
        ConversionCase{"IiAnusvaraLigature", "U+1000 U+102D U+1036", "U+1000 U+108E", true},
        // 84 makes the WA + HA ligature; it must come back as WA + HA, not as two WAs.
        ConversionCase{"WaHaLigature", "U+101B U+103D U+103E", "U+101B U+108A", true},
        // 68 puts every medial, HA included, before the vowel sign E.
        ConversionCase{"HaBeforeVowelE", "U+1019 U+103B U+103E U+1031 U+102C",
                       "U+1031 U+1019 U+107D U+103D U+102C", true},
        ConversionCase{"NaHaVowelE", "U+1014 U+103E U+1031 U+102C", "U+1031 U+108F U+103D U+102C",
                       true},
        ConversionCase{"Digits", "U+1041 U+1042", "U+1041 U+1042", true},
        ConversionCase{"Latin", "U+0048 U+0069 U+0021 U+0020 U+0028 U+0031 U+0029",
                       "U+0048 U+0069 U+0021 U+0020 U+0028 U+0031 U+0029", true},
        ConversionCase{"Empty", "", "", true}),
    [](const testing::TestParamInfo<ConversionCase>& info) {
        return std::string(info.param.name);
    });

struct ZawgyiCase {
    const char* name;
    const char* zawgyi;
    const char* unicode;
};

class ZawgyiToUnicode : public testing::TestWithParam<ZawgyiCase> {};

TEST_P(ZawgyiToUnicode, Converts) {
    EXPECT_EQ(Cps(ToUnicode(GetParam().zawgyi)), GetParam().unicode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZawgyiToUnicode,
    testing::Values(
        // 64: a zero after a letter is WA; 65 catches the next zero after the WA just made.
        ZawgyiCase{"ZeroAfterLetterIsWa", "U+1000 U+1040", "U+1000 U+101D"},
        ZawgyiCase{"ZeroAmongDigitsStays", "U+1041 U+1040", "U+1041 U+1040"},
        // 66 looks behind at the pass input: only the seven after the letter becomes RA.
        ZawgyiCase{"SevenAfterLetterIsRa", "U+1000 U+1047 U+1047", "U+1000 U+101B U+1047"},
        // 62 and 63: WA + YA pairs are swapped into logical order.
        ZawgyiCase{"MedialOrder", "U+1000 U+103C U+103A", "U+1000 U+103B U+103D"},
        // 29: a stacked form written after the upper vowel comes back before it.
        ZawgyiCase{"StackAfterVowel", "U+1000 U+102D U+1060", "U+1000 U+1039 U+1000 U+102D"},
        // 68 reorders a whole syllable, 69 puts U before the anusvara.
        ZawgyiCase{"SyllableReorder", "U+1031 U+1000 U+103B U+102C", "U+1000 U+103C U+1031 U+102C"},
        ZawgyiCase{"AnusvaraAfterU", "U+1000 U+1036 U+102F", "U+1000 U+102F U+1036"},
        ZawgyiCase{"DotBeforeAsat", "U+1000 U+1039 U+1037", "U+1000 U+1037 U+103A"},
        ZawgyiCase{"Latin", "U+0061 U+0020 U+0030 U+0037", "U+0061 U+0020 U+0030 U+0037"}),
    [](const testing::TestParamInfo<ZawgyiCase>& info) { return std::string(info.param.name); });

TEST(CodeConverterUtf8, InvalidBytesBecomeAVisibleReplacement) {
    // "က" then a stray continuation byte: the letter survives, the bad byte shows as U+FFFD.
    EXPECT_EQ(VD_CodeConverter::ConvertUnicodeToZawgyi(std::string_view("\xE1\x80\x80\x80")),
              "\xE1\x80\x80\xEF\xBF\xBD");
    EXPECT_EQ(VD_CodeConverter::ConvertZawgyiToUnicode(std::string_view("\xE1\x80")),
              "\xEF\xBF\xBD");
    EXPECT_EQ(VD_CodeConverter::DetectEncoding(std::string_view("\xFF")), Type::None);
}

TEST(CodeConverterUtf8, Utf8FormsMatchTheUtf16Forms) {
    // "မြန်မာ" in UTF-8.
    const std::string unicode = "\xE1\x80\x99\xE1\x80\xBC\xE1\x80\x94\xE1\x80\xBA\xE1\x80\x99"
                                "\xE1\x80\xAC";
    EXPECT_EQ(Cps(lorra_text::Utf8::ToUtf16(
                  VD_CodeConverter::ConvertUnicodeToZawgyi(std::string_view(unicode)))),
              "U+103B U+1019 U+1014 U+1039 U+1019 U+102C");
    EXPECT_EQ(VD_CodeConverter::DetectEncoding(std::string_view(unicode)), Type::Unicode);
}

TEST(CodeConverterThreads, ConcurrentConversionsAgree) {
    const std::u16string input = Cps("U+101E U+1004 U+103A U+1039 U+1018 U+1031 U+102C U+0020 "
                                     "U+1019 U+103C U+1014 U+103A U+1019 U+102C");
    const std::u16string expected =
        VD_CodeConverter::ConvertUnicodeToZawgyi(std::u16string_view(input));
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                auto z = VD_CodeConverter::ConvertUnicodeToZawgyi(std::u16string_view(input));
                if (z != expected) ++wrong[t];
                if (VD_CodeConverter::ConvertZawgyiToUnicode(std::u16string_view(z)) != input)
                    ++wrong[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
}

// --- detection ---------------------------------------------------------------------------------

struct DetectCase {
    const char* name;
    const char* text;
    Type expected;
};

class Detection : public testing::TestWithParam<DetectCase> {};

TEST_P(Detection, Classifies) {
    EXPECT_EQ(VD_CodeConverter::DetectEncoding(std::u16string_view(Cps(GetParam().text))),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Alternatives, Detection,
    testing::Values(
        DetectCase{"Unicode1ConsonantAsat", "U+1019 U+103C U+1014 U+103A U+1019 U+102C",
                   Type::Unicode},
        DetectCase{"Unicode2", "U+103B U+1000 U+102B", Type::Unicode},
        DetectCase{"Unicode3", "U+1000 U+103B U+102F", Type::Unicode},
        DetectCase{"Unicode4MedialHa", "U+1019 U+103E", Type::Unicode},
        DetectCase{"Unicode5GreatSa", "U+103F", Type::Unicode},
        DetectCase{"Unicode6EThenNoConsonant", "U+1000 U+1031 U+102C", Type::Unicode},
        DetectCase{"Unicode7EAtEnd", "U+1000 U+1031", Type::Unicode},
        DetectCase{"Unicode7EBeforeFinalNewline", "U+1000 U+1031 U+000A", Type::Unicode},
        DetectCase{"Unicode8", "U+100B U+1039 U+100C", Type::Unicode},
        DetectCase{"Unicode10", "U+1025 U+102F", Type::Unicode},
        DetectCase{"Unicode11", "U+1000 U+103C U+103D", Type::Unicode},
        DetectCase{"Zawgyi1PresentationForm", "U+1000 U+1060", Type::Zawgyi},
        DetectCase{"Zawgyi2SpaceThenRa", "U+1000 U+0020 U+103B U+1000", Type::Zawgyi},
        DetectCase{"Zawgyi3SpaceThenE", "U+1000 U+0020 U+1031 U+1000", Type::Zawgyi},
        DetectCase{"Zawgyi4EAtStart", "U+1031 U+1000", Type::Zawgyi},
        DetectCase{"Zawgyi5RaAtStart", "U+103B U+1000", Type::Zawgyi},
        DetectCase{"Zawgyi6", "U+1000 U+1038 U+103B U+1000", Type::Zawgyi},
        DetectCase{"Zawgyi8LongU", "U+1000 U+1033", Type::Zawgyi},
        DetectCase{"Zawgyi10", "U+1000 U+102D U+103B U+1000", Type::Zawgyi},
        DetectCase{"Zawgyi11AsatBeforeNonConsonant", "U+1000 U+1039 U+0020", Type::Zawgyi},
        DetectCase{"Zawgyi12AsatAtEnd", "U+1000 U+1039", Type::Zawgyi},
        // Unicode is tried first: a Zawgyi sign does not outvote a Unicode one.
        DetectCase{"UnicodeWins", "U+1031 U+1000 U+103E", Type::Unicode},
        DetectCase{"PlainConsonants", "U+1000 U+1001", Type::None},
        DetectCase{"Latin", "U+0048 U+0065 U+006C U+006C U+006F", Type::None},
        DetectCase{"Empty", "", Type::None}),
    [](const testing::TestParamInfo<DetectCase>& info) { return std::string(info.param.name); });

TEST(Detection, PatternFieldsJoinTheAlternatives) {
    EXPECT_EQ(VD_CodeConverter::IS_ZAWGYI.substr(0, 16), R"([\u1050-\u109f]|)");
    RegexPattern joined(VD_CodeConverter::IS_UNICODE_MY, "joined");
    EXPECT_TRUE(joined.Search(Cps("U+103F")));
}

// --- Win Myanmar -------------------------------------------------------------------------------

TEST(WinMyanmar, ZawgyiToWinMyanmarKeepsTheLength) {
    // Consonant, presentation forms, a space and a Latin letter outside the map.
    const std::u16string z = Cps("U+1000 U+0020 U+1060 U+107E U+1097 U+0041");
    const std::u16string w = VD_CodeConverter::ConvertZawgyiToWinMyanmar(std::u16string_view(z));
    EXPECT_EQ(Cps(w), "U+0075 U+0020 U+00FA U+004D U+00A5 U+0041");
}

TEST(WinMyanmar, WinMyanmarToZawgyiExpandsThreeEntries) {
    const std::u16string w = Cps("U+0051 U+0052 U+0057 U+0075 U+0020 U+00EA U+0100");
    EXPECT_EQ(Cps(VD_CodeConverter::ConvertWinMyanmarToZawgyi(std::u16string_view(w))),
              "U+103D U+103A U+103C U+107D U+108A U+107D U+1000 U+0020 U+101D U+0100");
}

TEST(WinMyanmar, SingleUnitEntriesComeBack) {
    // Zawgyi text without the units that share an image (U+1027/U+1093, U+101D/U+1040) survives
    // the trip to Win Myanmar and back.
    const std::u16string z = Cps("U+1031 U+107E U+1000 U+102C U+1004 U+1039 U+1038 U+104B");
    const auto w = VD_CodeConverter::ConvertZawgyiToWinMyanmar(std::u16string_view(z));
    EXPECT_EQ(Cps(VD_CodeConverter::ConvertWinMyanmarToZawgyi(std::u16string_view(w))), Cps(z));
}

TEST(WinMyanmar, EmptyText) {
    EXPECT_EQ(VD_CodeConverter::ConvertZawgyiToWinMyanmar(std::string_view()), "");
    EXPECT_EQ(VD_CodeConverter::ConvertWinMyanmarToZawgyi(std::string_view()), "");
}
