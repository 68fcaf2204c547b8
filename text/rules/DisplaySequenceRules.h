#pragma once

// Display shaping, first step: ordinal replace-all of each sequence, in this order, each on the
// result of the one before. Where a sequence contains an earlier one (25 and 26 contain 21 and 22,
// 34 contains 10) the longer runs first; otherwise it could never match and its glyph would never
// be used.
//
// Rules 49 and 50 are ours: ha + u has a joined display form (U+1092), which the rules never
// used.
//
// Three sequences have no glyph of their own in the display font; they get code points it draws so
// nothing vanishes: 28 (ha + uu) becomes U+106F, which no rule or table entry writes otherwise and
// which the font draws as ha joined with uu; 30 (tta + ttha) the
// ligature U+1058 that Zawgyi's U+1092 also displays as; 40 (stacked nya) the short nya U+106C.

#include <string_view>

namespace lorra_text {

struct SequenceRule {
    int number;
    std::u16string_view from;
    std::u16string_view to;
};

inline constexpr SequenceRule kDisplaySequenceRules[] = {
    {1, u"\u1004\u103A\u1039", u"\u1064"},
    {2, u"\u1039\u1000", u"\u1060"},
    {3, u"\u1039\u1001", u"\u1061"},
    {4, u"\u1039\u1002", u"\u1062"},
    {5, u"\u1039\u1003", u"\u1063"},
    {6, u"\u1039\u1005", u"\u1068"},
    {7, u"\u1039\u1006", u"\u1069"},
    {8, u"\u1039\u1007", u"\u106A"},
    {9, u"\u1039\u1008", u"\u106B"},
    {34, u"\u100F\u1039\u100F", u"\u100F\u1074\u200B"},
    {10, u"\u1039\u100F", u"\u1074"},
    {11, u"\u1039\u1010", u"\u1075"},
    {12, u"\u1039\u1011", u"\u1077"},
    {13, u"\u1039\u1012", u"\u1078"},
    {14, u"\u1039\u1013", u"\u1079"},
    {15, u"\u1039\u1014", u"\u107A"},
    {16, u"\u1039\u1015", u"\u107B"},
    {17, u"\u1039\u1016", u"\u107C"},
    {18, u"\u1039\u1017", u"\u107D"},
    {19, u"\u1039\u1018", u"\u107E"},
    {20, u"\u1039\u1019", u"\u107F"},
    {25, u"\u103B\u103D\u103E", u"\u1083"},
    {26, u"\u103C\u103D\u103E",
     u"\u1085"
     u"x"
     u"\u108E"},
    {21, u"\u103B\u103D", u"\u1081"},
    {22, u"\u103C\u103D",
     u"\u1085"
     u"x"
     u"\u108D"},
    {23, u"\u103B\u103E", u"\u1082"},
    {24, u"\u103C\u103E",
     u"\u1085"
     u"x"
     u"\u1091"},
    {27, u"\u103D\u103E", u"\u108E"},
    {28, u"\u103E\u1030", u"\u106F"}, // ha and uu joined, a glyph the font draws for no other
    // Ours: ha and u are drawn joined, with the glyph Zawgyi's U+1088 displays as, also when the
    // vowel i comes between them in the text.
    {49, u"\u103E\u102F", u"\u1092"},
    {50, u"\u103E\u102D\u102F", u"\u1092\u102D"},
    {29, u"\u100C\u1039\u100C", u"\u1058"},
    {30, u"\u100B\u1039\u100C",
     u"\u1058"}, // the font's tta-ttha ligature, as Zawgyi U+1092 displays
    {31, u"\u100F\u1039\u100D", u"\u100F\u200B\u1071"},
    {32, u"\u100F\u1039\u100B", u"\u100F\u200B\u106E"},
    {33, u"\u100F\u1039\u100C", u"\u100F\u200B\u1070"},
    {35, u"\u100F\u1039\u100E", u"\u100F\u200B\u1073"},
    {36, u"\u100D\u1039\u100E", u"\u100E\u200B\u1072"},
    {37, u"\u100D\u1039\u100D", u"\u100D\u200B\u106E"},
    {38, u"\u100B\u1039\u100B", u"\u100B\u200B\u106E"},
    {39, u"\u1007\u1039\u1009", u"\u1025\u200B\u107C"},
    {40, u"\u1039\u1009", u"\u106C"}, // no stacked nya glyph: the font's short nya
    {41, u"\u1039\u100B", u"\u106E"},
    {42, u"\u1039\u100B", u""}, // never matches: rule 41 has taken every occurrence
    {43, u"\u1039\u100C", u"\u1070"},
    {44, u"\u1039\u100D", u"\u1071"},
    {45, u"\u1039\u103E", u"\u1073"},
    {46, u"\u1039\u100F", u"\u1074"},
    {47, u"\u102B\u103A", u"\u102B\u1057"},
    {48, u"\u1009\u103A", u"\u1025\u200B\u103A"},
};

// Eighth step: kinzi and upper-vowel ligatures, in this order.
inline constexpr SequenceRule kDisplayLigatureRules[] = {
    {1, u"\u1064\u102D", u"\u1065"},
    {2, u"\u1064\u102E", u"\u1066"},
    {3, u"\u1064\u1036", u"\u1067"},
    {4, u"\u102D\u1036", u"\u1035"},
};

} // namespace lorra_text
