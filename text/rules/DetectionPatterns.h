#pragma once

// The alternatives that mark a text as Unicode or as Zawgyi, each a sequence found anywhere in
// the text; ^ and $ are the start and the end of the text. Unicode is tried first.

namespace lorra_text {

struct DetectionAlternative {
    int number;
    const char* pattern;
};

inline constexpr DetectionAlternative kUnicodeAlternatives[] = {
    {1, R"([\u1003\u1004\u1005\u1006\u1007\u1008\u1009\u100a\u1010\u100b\u100c\u100d\u100e)"
        R"(\u100f\u1012\u1013\u1014\u1018\u101b\u101d\u101f\u1020\u1021]\u103a)"},
    {2, R"(\u103b[\u1000-\u1021]\u102b)"},
    {3, R"(\u103b[\u102b-\u1038])"},
    {4, R"(\u103e)"},
    {5, R"(\u103f)"},
    {6, R"(\u1031[^\u1000-\u1021\u103b\u106a\u106b\u107e-\u1084\u108f\u1090])"},
    {7, R"(\u1031$)"},
    {8, R"(\u100b\u1039)"},
    {9, R"(\u1031[\u1000-\u1021]\u1032)"},
    {10, R"(\u1025\u102f)"},
    {11, R"(\u103c\u103d)"},
};

inline constexpr DetectionAlternative kZawgyiAlternatives[] = {
    {1, R"([\u1050-\u109f])"},
    {2, R"(\u0020[\u103b\u107e-\u1084])"},
    {3, R"(\u0020\u1031)"},
    {4, R"(^\u1031)"},
    {5, R"(^\u103b)"},
    {6, R"(\u1038\u103b)"},
    {7, R"(\u1038\u1031)"},
    {8, R"(\u1033)"},
    {9, R"(\u1034)"},
    {10, R"([\u102d\u102e\u1032]\u103b)"},
    {11, R"(\u1039[^\u1000-\u1021])"},
    {12, R"(\u1039$)"},
    {13, R"(\u108c)"},
};

} // namespace lorra_text
