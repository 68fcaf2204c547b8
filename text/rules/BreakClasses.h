#pragma once

// Break classes of display-form code units. The first list that holds a unit gives its class;
// a unit in no list is of class kBreakOther.
//
// The entries that end the first three lists are ours, for the forms the display font adds: the
// consonant RA with its tail cut short or straight (U+1098-U+109A) starts a syllable; the tall AA
// clear of a kinzi (U+109B), the asat joined to a tall AA before a medial RA (U+1097) and the dot
// further aside (U+109C) close one; the room before a medial RA (U+1096, U+109D) goes before the
// consonant with the RA.

namespace lorra_text {

inline constexpr int kBreakSyllableStart = 0;
inline constexpr int kBreakClosingSign = 1;
inline constexpr int kBreakPrefix = 2; // written before its consonant
inline constexpr int kBreakAsat = 3;
inline constexpr int kBreakStacker = 4;
inline constexpr int kBreakKinzi = 5;
inline constexpr int kBreakOther = 6;

struct BreakRange {
    char16_t first;
    char16_t last;
    int breakClass;
};

inline constexpr BreakRange kBreakRanges[] = {
    {0x1000, 0x1014, 0}, {0x1059, 0x1059, 0}, {0x1015, 0x1021, 0}, {0x1023, 0x1027, 0},
    {0x1029, 0x1029, 0}, {0x102A, 0x102A, 0}, {0x104C, 0x104F, 0}, {0x1098, 0x109A, 0},

    {0x103B, 0x103B, 1}, {0x103D, 0x103D, 1}, {0x103E, 0x103E, 1}, {0x1057, 0x1057, 1},
    {0x1060, 0x1063, 1}, {0x1068, 0x106B, 1}, {0x1074, 0x1074, 1}, {0x1075, 0x1075, 1},
    {0x1077, 0x107F, 1}, {0x108C, 0x108C, 1}, {0x106E, 0x1073, 1}, {0x1080, 0x1083, 1},
    {0x108D, 0x108D, 1}, {0x108E, 0x108E, 1}, {0x1090, 0x1090, 1}, {0x1092, 0x1092, 1},
    {0x102B, 0x1030, 1}, {0x1032, 0x1034, 1}, {0x1036, 0x1038, 1}, {0x108F, 0x108F, 1},
    {0x104A, 0x104A, 1}, {0x104B, 0x104B, 1}, {0x1091, 0x1091, 1}, {0x1035, 0x1035, 1},
    {0x1094, 0x1094, 1}, {0x1095, 0x1095, 1}, {0x0029, 0x0029, 1}, {0x109B, 0x109B, 1},
    {0x1097, 0x1097, 1}, {0x109C, 0x109C, 1},

    {0x103C, 0x103C, 2}, {0x1085, 0x1085, 2}, {0x1084, 0x1084, 2}, {0x1086, 0x108B, 2},
    {0x1031, 0x1031, 2}, {0x1096, 0x1096, 2}, {0x109D, 0x109D, 2},

    {0x103A, 0x103A, 3},

    {0x1039, 0x1039, 4},

    {0x1064, 0x1067, 5},
};

} // namespace lorra_text
