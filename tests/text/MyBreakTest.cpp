#include "text/MyBreak.h"

#include "tests/text/CodePoints.h"
#include "text/Quorin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

using Sorvane::MyBreak;
using Sorvane::Quorin;

namespace {

std::u16string WithoutMarks(std::u16string s) {
    std::erase_if(s, [](char16_t c) { return c == 0x200B || c == 0x200D; });
    return s;
}

} // namespace

struct BreakCase {
    const char* name;
    const char* display;
    const char* broken;
};

class Parser : public testing::TestWithParam<BreakCase> {};

TEST_P(Parser, Breaks) {
    const std::u16string in = Cps(GetParam().display);
    const std::u16string out = MyBreak::parser(std::u16string_view(in));
    EXPECT_EQ(Cps(out), GetParam().broken);
    // Only breaks and joiners are added: removing them gives the input back.
    EXPECT_EQ(Cps(WithoutMarks(out)), Cps(WithoutMarks(in)));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Parser,
    testing::Values(
        // Consonant + asat closes the syllable before it.
        BreakCase{"ConsonantAsat", "U+103C U+1019 U+1014 U+103A U+1019 U+102C",
                  "U+103C U+1019 U+1014 U+103A U+200B U+1019 U+102C U+200B"},
        BreakCase{"SignsJoinTheirSyllable", "U+1031 U+1000 U+102C U+1000 U+102D",
                  "U+1031 U+1000 U+102C U+200B U+1000 U+102D U+200B"},
        // A stacker, like the asat, takes its consonant into the syllable before.
        BreakCase{"Stacker", "U+1019 U+1000 U+1039 U+101C",
                  "U+1019 U+1000 U+1039 U+200B U+101C U+200B"},
        BreakCase{"KinziJoinsTwoSyllables", "U+1021 U+1002 U+1064 U+101C U+102D",
                  "U+1021 U+1002 U+1064 U+200B U+101C U+102D U+200B"},
        // The kinzi's consonant carries a vowel sign E in front: it is kept, in front of it.
        BreakCase{"KinziAfterVowelE", "U+101E U+1031 U+1018 U+1064 U+102C",
                  "U+101E U+1031 U+1018 U+1064 U+102C U+200B"},
        // Consonant + asat right after a kinzi syllable: a joiner where the break was.
        BreakCase{"AsatAfterKinzi", "U+1021 U+1002 U+1064 U+1014 U+103A",
                  "U+1021 U+1002 U+1064 U+200D U+1014 U+103A U+200B"},
        // Look-backs that reach before the start keep every unit.
        BreakCase{"StartsWithAsat", "U+103A U+1000", "U+103A U+200B U+1000 U+200B"},
        BreakCase{"StartsWithStacker", "U+1039 U+1000", "U+1039 U+200B U+1000 U+200B"},
        BreakCase{"StartsWithKinzi", "U+1064", "U+1064 U+200B"},
        BreakCase{"StartsWithSign", "U+102C U+1000", "U+102C U+200B U+1000 U+200B"},
        BreakCase{"ShortConsonantAsat", "U+1000 U+103A", "U+1000 U+103A U+200B"},
        BreakCase{"ShortConsonantStacker", "U+1000 U+1039", "U+1000 U+1039 U+200B"},
        // The position the asat would take holds a vowel sign E, not a break: nothing is lost.
        BreakCase{"AsatAfterVowelE", "U+1031 U+1000 U+103A", "U+1031 U+1000 U+103A U+200B"},
        BreakCase{"AsatAfterVowelEMidText", "U+1000 U+1031 U+1001 U+103A",
                  "U+1000 U+1031 U+1001 U+103A U+200B"},
        // A stacker after a sign, not a consonant, stays after the sign.
        BreakCase{"StackerAfterSign", "U+1000 U+102C U+1039", "U+1000 U+102C U+1039 U+200B"},
        BreakCase{"AsatAfterLatin", "U+0061 U+103A", "U+0061 U+103A U+200B"},
        // A closing parenthesis joins the syllable it follows...
        BreakCase{"ParenthesisAfterSyllable", "U+1000 U+0029", "U+1000 U+0029 U+200B"},
        // ...but never breaks Latin text.
        BreakCase{"ParenthesisInLatin", "U+0061 U+0029 U+0020 U+0029",
                  "U+0061 U+0029 U+0020 U+0029"},
        // A break already in the text is the text's own: kept, and not taken over by a sign.
        BreakCase{"InputBreakKept", "U+1025 U+200B U+103A", "U+1025 U+200B U+200B U+103A U+200B"},
        BreakCase{"Digits", "U+1041 U+1042", "U+1041 U+1042"}, BreakCase{"Empty", "", ""},
        // The room before a medial RA starts the RA's syllable.
        BreakCase{"RoomGoesWithTheRa", "U+1010 U+102F U+1094 U+1096 U+103C U+1015",
                  "U+1010 U+102F U+1094 U+200B U+1096 U+103C U+1015 U+200B"}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(Parser, BrokenDeviceFormIsNotBrokenAgain) {
    const std::u16string device = Quorin::processText(
        Cps("U+1019 U+103C U+1014 U+103A U+1019 U+102C U+0020 U+0028 U+1000 U+0029"),
        Quorin::TEXT_UNICODE, true, true);
    EXPECT_EQ(Cps(MyBreak::parser(std::u16string_view(device))), Cps(device));
}

TEST(Parser, Utf8Interface) {
    // "ကက" -> each consonant closed by a break.
    EXPECT_EQ(MyBreak::parser(std::string_view("\xE1\x80\x80\xE1\x80\x80")),
              "\xE1\x80\x80\xE2\x80\x8B\xE1\x80\x80\xE2\x80\x8B");
}

struct ClassCase {
    char16_t unit;
    int expected;
};

std::string ClassCaseName(const ClassCase& c) {
    char name[32];
    std::snprintf(name, sizeof name, "U%04X_Class%d", static_cast<unsigned>(c.unit), c.expected);
    return name;
}

// Shown in test names: the unit and its class, not the case's bytes.
void PrintTo(const ClassCase& c, std::ostream* os) {
    *os << ClassCaseName(c);
}

class ClassReturner : public testing::TestWithParam<ClassCase> {};

TEST_P(ClassReturner, GivesTheClass) {
    EXPECT_EQ(MyBreak::classReturner(GetParam().unit), GetParam().expected)
        << Cps(std::u16string(1, GetParam().unit));
}

INSTANTIATE_TEST_SUITE_P(
    Members, ClassReturner,
    testing::Values(ClassCase{0x1000, 0}, ClassCase{0x1021, 0}, ClassCase{0x1059, 0},
                    ClassCase{0x104F, 0}, ClassCase{0x1022, 6}, ClassCase{0x1028, 6},
                    ClassCase{0x102B, 1}, ClassCase{0x1030, 1}, ClassCase{0x1031, 2},
                    ClassCase{0x1035, 1}, ClassCase{0x103A, 3}, ClassCase{0x1039, 4},
                    ClassCase{0x103C, 2}, ClassCase{0x1084, 2}, ClassCase{0x1085, 2},
                    ClassCase{0x108B, 2}, ClassCase{0x108C, 1}, ClassCase{0x1064, 5},
                    ClassCase{0x1067, 5}, ClassCase{0x1076, 6}, ClassCase{0x0029, 1},
                    ClassCase{0x0028, 6}, ClassCase{0x200B, 6}, ClassCase{0xE000, 6},
                    // The display font's own forms: a tall AA clear of a kinzi and a joined asat
                    // close their syllable, the room before a medial RA goes with the RA.
                    ClassCase{0x109B, 1}, ClassCase{0x1097, 1}, ClassCase{0x1096, 2}),
    [](const testing::TestParamInfo<ClassCase>& info) { return ClassCaseName(info.param); });
