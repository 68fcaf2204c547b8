#include "text/Quorin.h"

#include "tests/text/CodePoints.h"
#include "text/rules/DisplaySequenceRules.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using Sorvane::Quorin;

namespace {

std::string Display(std::string_view unicode) {
    return Cps(Quorin::Uni2XP(std::u16string_view(Cps(unicode))));
}

bool HasMyanmarBlockUnit(std::u16string_view s) {
    for (char16_t c : s)
        if (c >= 0x1000 && c <= 0x109F) return true;
    return false;
}

} // namespace

struct ShapeCase {
    const char* name;
    const char* unicode;
    const char* display;
};

class Uni2XP : public testing::TestWithParam<ShapeCase> {};

TEST_P(Uni2XP, GivesTheDisplayForm) {
    EXPECT_EQ(Display(GetParam().unicode), GetParam().display);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Uni2XP,
    testing::Values(
        ShapeCase{"VowelSignEInFront", "U+1000 U+1031", "U+1031 U+1000"},
        // Wide RA (U+1000 is wide) after the vowel sign E, both in front.
        ShapeCase{"WideRaAfterVowelE", "U+1000 U+103C U+1031", "U+1031 U+1084 U+1000"},
        ShapeCase{"NarrowRa", "U+1019 U+103C U+1014 U+103A U+1019 U+102C",
                  "U+103C U+1019 U+1014 U+103A U+1019 U+102C"},
        ShapeCase{"Kinzi", "U+101E U+1004 U+103A U+1039 U+1018 U+1031 U+102C",
                  "U+101E U+1031 U+1018 U+1064 U+102C"},
        ShapeCase{"KinziWithI", "U+1021 U+1004 U+103A U+1039 U+1002 U+102D",
                  "U+1021 U+1002 U+1065"},
        ShapeCase{"ShortNa", "U+1014 U+102F", "U+1059 U+102F"},
        ShapeCase{"LongVowelAfterMedialYa", "U+1000 U+103B U+102F", "U+1000 U+103B U+1033"},
        ShapeCase{"LoweredDotUnderNa", "U+1014 U+1037", "U+1014 U+1094"},
        ShapeCase{"DotAfterOtherConsonantStays", "U+1000 U+1037", "U+1000 U+1037"},
        // The vowel E goes in front of the whole stacked cluster, not of its lower consonant.
        ShapeCase{"VowelEBeforeStackedCluster", "U+1019 U+1039 U+101C U+1031",
                  "U+1031 U+1019 U+1039 U+101C"},
        ShapeCase{"StackedForm", "U+1019 U+1039 U+1018", "U+1019 U+107E"},
        ShapeCase{"IiAnusvaraLigature", "U+1000 U+102D U+1036", "U+1000 U+1035"},
        ShapeCase{"TallAaAsat", "U+1015 U+102B U+103A", "U+1015 U+102B U+1057"},
        // Rules whose glyph is ours to choose: nothing vanishes.
        ShapeCase{"Rule28HaUu", "U+1019 U+103E U+1030", "U+1019 U+106F"},
        ShapeCase{"Rule28HaUuAfterShortNa", "U+1014 U+103E U+1030", "U+1059 U+106F"},
        ShapeCase{"Rule30TtaTtha", "U+1015 U+100B U+1039 U+100C", "U+1015 U+1058"},
        ShapeCase{"Rule40StackedNya", "U+1000 U+1039 U+1009", "U+1000 U+106C"},
        // Three medials: the longer sequence is not pre-empted by its two-medial prefix.
        ShapeCase{"YaWaHa", "U+1000 U+103B U+103D U+103E", "U+1000 U+1083"},
        ShapeCase{"RaWaHa", "U+1019 U+103C U+103D U+103E", "U+1085 U+1019 U+0078 U+108E"},
        // Rule 41 takes every stacked TTA, so the empty replacement after it deletes nothing.
        ShapeCase{"StackedTta", "U+1000 U+1039 U+100B", "U+1000 U+106E"},
        ShapeCase{"NnaNna", "U+1000 U+100F U+1039 U+100F", "U+1000 U+100F U+1074 U+200B"},
        // A kinzi with no consonant after it is kept, not dropped.
        ShapeCase{"KinziAtEnd", "U+1000 U+1004 U+103A U+1039", "U+1000 U+1064"},
        ShapeCase{"KinziBeforeLatin", "U+1004 U+103A U+1039 U+0020 U+0061", "U+1064 U+0020 U+0061"},
        ShapeCase{"TwoKinzisOneConsonant", "U+1004 U+103A U+1039 U+1004 U+103A U+1039 U+1000",
                  "U+1000 U+1064 U+1064"},
        // A vowel sign E with no consonant before it stays at the front.
        ShapeCase{"LoneVowelE", "U+1031 U+102C", "U+1031 U+102C"},
        ShapeCase{"Latin", "U+0048 U+0069 U+0029", "U+0048 U+0069 U+0029"},
        ShapeCase{"Empty", "", ""},
        // Moved signs of one cluster keep the order of going in front one after the other.
        ShapeCase{"SignRunAfterConsonant", "U+1000 U+1031 U+1031 U+1031",
                  "U+1031 U+1031 U+1031 U+1000"},
        ShapeCase{"RaSignsWithoutConsonant", "U+103C U+1084", "U+1084 U+103C"},
        ShapeCase{"TwoClusters", "U+1000 U+1031 U+1001 U+103C U+1031",
                  "U+1031 U+1000 U+1031 U+103C U+1001"},
        // Anything that is not a Myanmar letter or sign ends the cluster: nothing moves or
        // changes shape across it, and the clusters on each side are shaped as usual.
        ShapeCase{"VowelEAfterLatinStays", "U+1000 U+0020 U+0061 U+0062 U+0063 U+0020 U+1031",
                  "U+1000 U+0020 U+0061 U+0062 U+0063 U+0020 U+1031"},
        ShapeCase{"VowelEAfterDigitStays", "U+1000 U+1041 U+1031", "U+1000 U+1041 U+1031"},
        ShapeCase{"VowelEAfterSectionMarkStays", "U+1000 U+102C U+104B U+1031",
                  "U+1000 U+102C U+104B U+1031"},
        ShapeCase{"VowelEAfterZeroWidthSpaceStays", "U+1000 U+200B U+1031", "U+1000 U+200B U+1031"},
        ShapeCase{"RaAfterLatinStaysNarrow", "U+1000 U+0061 U+103C", "U+1000 U+0061 U+103C"},
        ShapeCase{"KinziDoesNotJumpLatin", "U+1004 U+103A U+1039 U+0020 U+1000",
                  "U+1064 U+0020 U+1000"},
        ShapeCase{"NaKeepsItsLegsBeforeLatin", "U+1014 U+0020 U+102F", "U+1014 U+0020 U+102F"},
        ShapeCase{"DotNotLoweredAcrossLatin", "U+1014 U+0020 U+1037", "U+1014 U+0020 U+1037"},
        ShapeCase{"ClustersAroundLatin", "U+1000 U+1031 U+0020 U+0061 U+0020 U+1001 U+103C U+1031",
                  "U+1031 U+1000 U+0020 U+0061 U+0020 U+1031 U+103C U+1001"},
        // The zero-width space and the x that the sequence rules put inside a cluster do not
        // end it.
        ShapeCase{"RuleSpaceInsideCluster", "U+100F U+1039 U+100D U+1031",
                  "U+1031 U+100F U+200B U+1071"},
        ShapeCase{"RuleXInsideCluster", "U+1019 U+103C U+103D U+1031",
                  "U+1031 U+1085 U+1019 U+0078 U+108D"},
        // Words that were drawn wrong. The RA that a lower sign follows goes in front of its
        // consonant like every medial RA, and takes the wide form around a wide one.
        ShapeCase{"RaWithWaInFront", "U+1000 U+103C U+103D U+1031 U+1038",
                  "U+1031 U+1084 U+1000 U+0078 U+108D U+1038"},
        ShapeCase{"RaWithHaInFront", "U+1019 U+103C U+103E U+1004 U+103A U+1037",
                  "U+1085 U+1019 U+0078 U+1091 U+1004 U+103A U+1037"},
        // Ha and u are joined (NA before them is short, a dot after them lowered), also with the
        // vowel i between them in the text.
        ShapeCase{"HaUJoined", "U+1019 U+103E U+102F", "U+1019 U+1092"},
        ShapeCase{"HaUJoinedAfterShortNa", "U+1014 U+103E U+102F U+1010 U+103A",
                  "U+1059 U+1092 U+1010 U+103A"},
        ShapeCase{"HaIUJoined", "U+1014 U+103E U+102D U+102F U+1015 U+103A",
                  "U+1059 U+1092 U+102D U+1015 U+103A"},
        ShapeCase{"DotAfterHaULowered", "U+1019 U+103E U+102F U+1037", "U+1019 U+1092 U+1094"},
        // A stacked consonant takes the long lower vowels, as the stacker it replaced did.
        ShapeCase{"LongUAfterStackedConsonant", "U+1010 U+1039 U+1010 U+102F",
                  "U+1010 U+1075 U+1033"},
        ShapeCase{"LongUuAfterStackedConsonant", "U+1019 U+102D U+1010 U+1039 U+1010 U+1030",
                  "U+1019 U+102D U+1010 U+1075 U+1034"},
        // The kinzi joins the vowel above its consonant across a medial.
        ShapeCase{"KinziWithIAcrossMedialYa",
                  "U+101E U+1004 U+103A U+1039 U+1001 U+103B U+102D U+102F U+1004 U+103A U+1038",
                  "U+101E U+1001 U+1065 U+103B U+1033 U+1004 U+103A U+1038"},
        // A medial RA is joined with the U of its consonant and cut at the top under a sign
        // above, narrow or wide.
        ShapeCase{"RaJoinedWithU", "U+1015 U+103C U+102F", "U+1088 U+1015"},
        ShapeCase{"WideRaJoinedWithUAndAnusvara", "U+1000 U+103C U+102F U+1036",
                  "U+1089 U+1000 U+1036"},
        ShapeCase{"RaCutUnderIi", "U+1015 U+103C U+102E U+1038", "U+1086 U+1015 U+102E U+1038"},
        ShapeCase{"WideRaCutAndJoined", "U+1000 U+103C U+102D U+102F", "U+108B U+1000 U+102D"},
        ShapeCase{"RaCutUnderKinzi", "U+101E U+1004 U+103A U+1039 U+1000 U+103C U+1014 U+103A",
                  "U+101E U+1087 U+1000 U+1064 U+1014 U+103A"},
        // A dot below after medial YA or the long U stands beside it.
        ShapeCase{"DotBesideMedialYa", "U+1001 U+103B U+1032 U+1037",
                  "U+1001 U+103B U+1032 U+1095"},
        ShapeCase{"DotBesideLongU", "U+1001 U+103B U+102D U+102F U+1037",
                  "U+1001 U+103B U+102D U+1033 U+1095"},
        ShapeCase{"DotUnderShortUStaysLowered", "U+101C U+102D U+102F U+1037",
                  "U+101C U+102D U+102F U+1094"},
        // What stands out at the end of a syllable leaves room for a medial RA after it: a dot
        // that moved aside (room U+1096 before the RA), the asat joined to a tall AA (U+1097).
        ShapeCase{"RoomAfterDotBeforeRa", "U+1010 U+102F U+1036 U+1037 U+1015 U+103C U+1014 U+103A",
                  "U+1010 U+102F U+1036 U+1094 U+1096 U+103C U+1015 U+1014 U+103A"},
        ShapeCase{"RoomAfterDotAndAsatBeforeRa",
                  "U+1010 U+102F U+1014 U+1037 U+103A U+1015 U+103C U+1014 U+103A",
                  "U+1010 U+102F U+1014 U+1094 U+103A U+1096 U+103C U+1015 U+1014 U+103A"},
        ShapeCase{"JoinedAsatBeforeRa", "U+1016 U+1031 U+102B U+103A U+1015 U+103C",
                  "U+1031 U+1016 U+102B U+1097 U+103C U+1015"},
        ShapeCase{"NoRoomBeforeAConsonant", "U+1010 U+102F U+1036 U+1037 U+1015",
                  "U+1010 U+102F U+1036 U+1094 U+1015"},
        // A dot after medial WA moves aside; a tall AA after a kinzi stands clear of it.
        ShapeCase{"DotAfterWaMovesFurtherAside", "U+1010 U+103D U+1031 U+1037",
                  "U+1031 U+1010 U+103D U+109C"},
        ShapeCase{"RoomAfterDotBesideWaBeforeRa", "U+1010 U+103D U+1031 U+1037 U+1019 U+103C",
                  "U+1031 U+1010 U+103D U+109C U+109D U+103C U+1019"},
        ShapeCase{"DotAfterUJoinedToRa", "U+1015 U+103C U+102F U+1037", "U+1088 U+1015 U+109C"},
        // Past an anusvara the dot after the long U takes no room, except before an RA.
        ShapeCase{"DotPastAnusvara", "U+1000 U+103B U+102F U+1036 U+1037 U+1015",
                  "U+1000 U+103B U+1033 U+1036 U+1094 U+1015"},
        ShapeCase{"DotPastAnusvaraBeforeRa", "U+1000 U+103B U+102F U+1036 U+1037 U+1015 U+103C",
                  "U+1000 U+103B U+1033 U+1036 U+1095 U+1096 U+103C U+1015"},
        ShapeCase{"TallAaClearOfKinzi", "U+1021 U+1004 U+103A U+1039 U+1002 U+102B",
                  "U+1021 U+1002 U+1064 U+109B"},
        // Joined medials take the long lower vowels as the medials they stand for do.
        ShapeCase{"LongUAfterYaHa", "U+101C U+103B U+103E U+102D U+102F U+1037",
                  "U+101C U+1082 U+102D U+1033 U+1095"},
        // With a lower medial the RA and the U are drawn apart.
        ShapeCase{"RaHaUApart", "U+1019 U+103C U+103E U+102F U+1015 U+103A",
                  "U+1085 U+1019 U+0078 U+1091 U+1033 U+1015 U+103A"},
        // The joined asat takes its width before a narrow consonant carrying a sign above.
        ShapeCase{"JoinedAsatBeforeSignAbove", "U+1016 U+1031 U+102B U+103A U+1014 U+102D U+102F",
                  "U+1031 U+1016 U+102B U+1097 U+1059 U+102D U+102F"},
        ShapeCase{"JoinedAsatBeforeWideConsonant", "U+1015 U+1031 U+102B U+103A U+1000 U+102D",
                  "U+1031 U+1015 U+102B U+1057 U+1000 U+102D"},
        // The consonant RA's tail: short over a lower vowel or WA (with room for ha joined with
        // u), straight beside HA, as it is otherwise.
        ShapeCase{"RaOverHaU", "U+101B U+103E U+102F", "U+1099 U+1092"},
        ShapeCase{"RaOverU", "U+101B U+102D U+102F", "U+1098 U+102D U+102F"},
        ShapeCase{"RaOverWa", "U+101B U+103D U+1031 U+1038", "U+1031 U+1098 U+103D U+1038"},
        ShapeCase{"RaBesideHa", "U+101B U+103E U+102D", "U+109A U+103E U+102D"},
        ShapeCase{"PlainRa", "U+101B U+102C", "U+101B U+102C"},
        // The next syllable's U is not its.
        ShapeCase{"RaKeepsItsFormBeforeTheNextSyllable", "U+1015 U+103C U+1014 U+102F",
                  "U+103C U+1015 U+1059 U+102F"}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(Uni2XPLongRun, SignsWithNoConsonantStayAsTheyAre) {
    const std::u16string run(300000, u'\u1031');
    EXPECT_EQ(Quorin::Uni2XP(std::u16string_view(run)), run);
    const std::u16string afterConsonant = u"\u1000" + run;
    EXPECT_EQ(Quorin::Uni2XP(std::u16string_view(afterConsonant)), run + u"\u1000");
}

TEST(ShiftCodes, MovesOnlyTheMyanmarBlock) {
    EXPECT_EQ(Cps(Quorin::ShiftCodes(Cps("U+0FFF U+1000 U+1031 U+109F U+10A0 U+200B U+0078"))),
              "U+0FFF U+E000 U+E031 U+E09F U+10A0 U+200B U+0078");
}

TEST(ProcessText, DeviceFormOfTheVowelE) {
    EXPECT_EQ(Cps(Quorin::processText(Cps("U+1000 U+1031"), Quorin::TEXT_UNICODE, true, false)),
              "U+E031 U+E000");
}

TEST(ProcessText, BreakingIsApplied) {
    EXPECT_EQ(Cps(Quorin::processText(Cps("U+1019 U+103C U+1014 U+103A U+1019 U+102C"),
                                      Quorin::TEXT_UNICODE, false, true)),
              "U+103C U+1019 U+1014 U+103A U+200B U+1019 U+102C U+200B");
}

TEST(ProcessText, UnknownKindLeavesTheText) {
    EXPECT_EQ(Cps(Quorin::processText(Cps("U+1000 U+1031"), 7, false, false)), "U+1000 U+1031");
}

TEST(ProcessText, Utf8Interface) {
    // "ကေ" -> device form U+E031 U+E000.
    EXPECT_EQ(Quorin::processText(std::string_view("\xE1\x80\x80\xE1\x80\xB1"),
                                  Quorin::TEXT_UNICODE, true, false),
              "\xEE\x80\xB1\xEE\x80\x80");
    // An invalid byte shows as U+FFFD; the rest is shaped.
    EXPECT_EQ(Quorin::processText(std::string_view("\xC0\xE1\x80\x80"), Quorin::TEXT_UNICODE, true,
                                  false),
              "\xEF\xBF\xBD\xEE\x80\x80");
}

// Device forms are stored back into records and shaped again: every kind and every option must
// leave them alone. Latin text too.
struct IdempotenceText {
    const char* name;
    const char* text;
};

const IdempotenceText kIdempotenceTexts[] = {
    {"Syllables", "U+1019 U+103C U+1014 U+103A U+1019 U+102C"},
    {"Parentheses", "U+1000 U+1031 U+0029 U+0020 U+0028 U+1000 U+0029"},
    {"Latin", "U+0048 U+0069 U+0029 U+0020 U+0031 U+0029"},
    {"Kinzi", "U+101E U+1004 U+103A U+1039 U+1018 U+1031 U+102C"},
    // The display font's own forms: RA joined with U, a dot beside YA, room before an RA, the
    // consonant RA's tail.
    {"DisplayFontForms", "U+1015 U+103C U+102F U+1001 U+103B U+1032 U+1037 U+1015 U+103C "
                         "U+1010 U+103D U+1031 U+1037 U+1019 U+103C U+101B U+103E U+102F"},
    {"Empty", ""},
};

using IdempotenceCase = std::tuple<IdempotenceText, int, bool, bool>;

class DeviceFormIdempotence : public testing::TestWithParam<IdempotenceCase> {};

TEST_P(DeviceFormIdempotence, ShapingADeviceFormAgainChangesNothing) {
    auto [text, kind, shift, brk] = GetParam();
    const std::u16string device =
        Quorin::processText(Cps(text.text), Quorin::TEXT_UNICODE, true, true);
    ASSERT_FALSE(HasMyanmarBlockUnit(device));
    EXPECT_EQ(Cps(Quorin::processText(device, kind, shift, brk)), Cps(device));
    const std::u16string plain =
        Quorin::processText(Cps(text.text), Quorin::TEXT_ZAWGYI, true, false);
    EXPECT_EQ(Cps(Quorin::processText(plain, kind, shift, brk)), Cps(plain));
}

std::string IdempotenceName(const testing::TestParamInfo<IdempotenceCase>& info) {
    const auto& [text, kind, shift, brk] = info.param;
    const char* kinds[] = {"Zawgyi", "Unicode", "Display"};
    return std::string(text.name) + "_" + kinds[kind] + (shift ? "_Shift" : "_NoShift") +
           (brk ? "_Break" : "_NoBreak");
}

INSTANTIATE_TEST_SUITE_P(Texts, DeviceFormIdempotence,
                         testing::Combine(testing::ValuesIn(kIdempotenceTexts),
                                          testing::Values(Quorin::TEXT_ZAWGYI, Quorin::TEXT_UNICODE,
                                                          Quorin::TEXT_XPartial),
                                          testing::Bool(), testing::Bool()),
                         IdempotenceName);

TEST(ProcessText, LatinIsUnchangedAndUnbroken) {
    const std::u16string latin = Cps("U+0053 U+006F U+006E U+0067 U+0020 U+0028 U+0031 U+0029");
    for (int kind : {Quorin::TEXT_ZAWGYI, Quorin::TEXT_UNICODE, Quorin::TEXT_XPartial})
        EXPECT_EQ(Cps(Quorin::processText(latin, kind, true, true)), Cps(latin)) << kind;
}

TEST(ProcessText, SameInputSameOutput) {
    const std::u16string text = Cps("U+101E U+1004 U+103A U+1039 U+1018 U+1031 U+102C");
    EXPECT_EQ(Quorin::processText(text, Quorin::TEXT_UNICODE, true, true),
              Quorin::processText(text, Quorin::TEXT_UNICODE, true, true));
}

// Zawgyi to display form and back: one pass over the text, the longest entry winning.
struct TableCase {
    const char* name;
    const char* from;
    const char* to;
};

class ZG2XP : public testing::TestWithParam<TableCase> {};
TEST_P(ZG2XP, Maps) {
    EXPECT_EQ(Cps(Quorin::ZG2XP(std::u16string_view(Cps(GetParam().from)))), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZG2XP,
    testing::Values(
        // Entry 1 wins over entry 0 and is not pre-empted by the asat entry 2; its dot then
        // moves aside under NA again, as the Zawgyi text had it.
        TableCase{"NaAsatDot", "U+1014 U+1039 U+1094", "U+1014 U+1094 U+103A"},
        TableCase{"Asat", "U+1000 U+1039", "U+1000 U+103A"},
        // What one entry produced is not looked up again (U+1065 is also a Zawgyi key).
        TableCase{"KinziI", "U+1002 U+108B", "U+1002 U+1065"},
        TableCase{"StackedCa", "U+1000 U+1065", "U+1000 U+1068"},
        TableCase{"NnaDda", "U+1091", "U+100F U+1071"},
        TableCase{"TwoUnitEntry", "U+1000 U+103C U+107D", "U+1000 U+1081"},
        TableCase{"MedialsAndE", "U+1031 U+103B U+1000 U+103C", "U+1031 U+1085 U+1000 U+108D"},
        // Zawgyi's RA and long U are drawn joined, as from Unicode.
        TableCase{"RaJoinedWithU", "U+103B U+1015 U+1033", "U+1088 U+1015"},
        TableCase{"WideRaCutUnderI", "U+107E U+1000 U+102D", "U+1087 U+1000 U+102D"},
        TableCase{"DotBesideMedialYa", "U+1001 U+103A U+1032 U+1094",
                  "U+1001 U+1080 U+1032 U+1095"},
        // Short lower vowels after a lower medial or a stacked consonant are drawn long, HA joins
        // the long U or UU, YA the HA after it.
        TableCase{"LongUAfterWa", "U+1015 U+103C U+102D U+102F", "U+1015 U+108D U+102D U+1033"},
        TableCase{"LongUAfterStackedTa", "U+1010 U+1072 U+102F", "U+1010 U+1075 U+1033"},
        TableCase{"HaUuJoined", "U+101C U+1089", "U+101C U+106F"},
        TableCase{"HaAndLongUuJoined", "U+101C U+103D U+1034", "U+101C U+106F"},
        TableCase{"YaHaJoined", "U+1015 U+103A U+103D", "U+1015 U+1082"},
        // Ha joined with u after YA or under an RA is drawn as from Unicode.
        TableCase{"YaHaU", "U+101C U+103A U+102D U+1088 U+1094",
                  "U+101C U+1082 U+102D U+1033 U+1095"},
        TableCase{"RaHaU", "U+103B U+1019 U+1088 U+1015", "U+1085 U+1019 U+1091 U+1033 U+1015"},
        // The stacked BHA has no entry and passes through, drawn by its own glyph.
        TableCase{"StackedBha", "U+1019 U+1093 U+102C", "U+1019 U+1093 U+102C"},
        TableCase{"PlainConsonants", "U+1000 U+1001 U+0020", "U+1000 U+1001 U+0020"},
        TableCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

class XP2ZG : public testing::TestWithParam<TableCase> {};
TEST_P(XP2ZG, Maps) {
    EXPECT_EQ(Cps(Quorin::XP2ZG(std::u16string_view(Cps(GetParam().from)))), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XP2ZG,
    testing::Values(
        TableCase{"StackedCa", "U+1000 U+1068", "U+1000 U+1065"},
        TableCase{"KinziI", "U+1002 U+1065", "U+1002 U+108B"},
        TableCase{"NaDotAsat", "U+1014 U+1037 U+103A", "U+1014 U+1039 U+1094"},
        TableCase{"NaAsatDot", "U+1014 U+103A U+1037", "U+1014 U+1039 U+1094"},
        // Two display forms share 1069; the lower entry (9) wins.
        TableCase{"SharedDisplayForm", "U+1069", "U+1066"},
        // The display font's own forms go back to the table's first: the U joined
        // to an RA after the consonant (and its vowel i), no room, ha with uu.
        TableCase{"RaJoinedWithU", "U+1088 U+1015", "U+103B U+1015 U+1033"},
        TableCase{"WideRaCutAndJoined", "U+108B U+1000 U+102D", "U+107E U+1000 U+102D U+1033"},
        TableCase{"RoomBeforeRa", "U+1010 U+102F U+1094 U+1096 U+1086 U+1015 U+102E",
                  "U+1010 U+102F U+1094 U+103B U+1015 U+102E"},
        TableCase{"JoinedAsatBeforeRa", "U+1016 U+102B U+1097 U+103C", "U+1016 U+105A U+103C"},
        TableCase{"HaUu", "U+101C U+106F", "U+101C U+1089"},
        TableCase{"Latin", "U+0061 U+0029", "U+0061 U+0029"}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// The tables' type holds 62 entries whatever their sources give: a source one short leaves an
// empty entry, which is what this looks for.
TEST(DisplayTables, AllSixtyTwoEntriesOfEachAreFilled) {
    EXPECT_EQ(Quorin::zawgi[0], Quorin::zawgi[1]);
    EXPECT_EQ(Quorin::zawgi[51], Quorin::zawgi[61]);
    for (std::size_t k = 0; k < 62; ++k) {
        EXPECT_FALSE(Quorin::zawgi[k].empty()) << k;
        EXPECT_FALSE(Quorin::xp[k].empty()) << k;
    }
}

TEST(DisplayTables, NoSequenceRuleIsHiddenByAnEarlierOne) {
    // A rule whose sequence contains an earlier rule's sequence could never match. Only the exact
    // repeats 42 (of 41) and 46 (of 10) are expected, and they are harmless.
    const auto& rules = lorra_text::kDisplaySequenceRules;
    for (std::size_t j = 0; j < std::size(rules); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            if (rules[j].from.find(rules[i].from) == std::u16string_view::npos) continue;
            const bool repeat = rules[j].from == rules[i].from;
            EXPECT_TRUE(repeat && (rules[j].number == 42 || rules[j].number == 46))
                << "rule " << rules[j].number << " is hidden by rule " << rules[i].number;
        }
    }
}
