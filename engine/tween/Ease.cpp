/*
 * Maps linear progress to eased progress. Evaluate clamps its input to 0..1 and Eval picks the
 * formula, with the power and bounce families sharing small helpers. The result itself is not
 * clamped: the back and elastic curves leave 0..1 on purpose, so callers must accept overshoot.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
// Sets how far the back curves overshoot: InBack dips to about -0.1 near t = 0.42, and OutBack
// peaks at about 1.1 near t = 0.58.
constexpr double kBack = 1.70158;

// Four parabolas with the same steepness. Each branch shifts t to the centre of its own arc and
// adds the height of that arc's lowest point, so neighbouring arcs meet at 1. For t = 0.5 the
// second branch applies: t becomes about -0.045 and the result is 0.0156 + 0.75 = 0.7656.
double OutBounce(double t) {
    constexpr double n1 = 7.5625, d1 = 2.75;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5 / d1;
        return n1 * t * t + 0.75;
    }
    if (t < 2.5 / d1) {
        t -= 2.25 / d1;
        return n1 * t * t + 0.9375;
    }
    t -= 2.625 / d1;
    return n1 * t * t + 0.984375;
}

double InPow(double t, int p) {
    return std::pow(t, p);
}
double OutPow(double t, int p) {
    return 1 - std::pow(1 - t, p);
}
// The factor 2^(p-1) makes both halves meet at 0.5. With p = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625, and t = 0.75 gives the mirrored 1 - 0.125 / 2 = 0.9375.
double InOutPow(double t, int p) {
    return t < 0.5 ? std::pow(2, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

// Needs t within 0..1, since the circular curves would otherwise take the root of a negative
// number. A value outside the enum falls through to the linear result.
double Eval(EaseType e, double t) {
    switch (e) {
    case EaseType::NotUsed:
    case EaseType::Linear:
        return t;
    case EaseType::InQuad:
        return InPow(t, 2);
    case EaseType::OutQuad:
        return OutPow(t, 2);
    case EaseType::InOutQuad:
        return InOutPow(t, 2);
    case EaseType::InCubic:
        return InPow(t, 3);
    case EaseType::OutCubic:
        return OutPow(t, 3);
    case EaseType::InOutCubic:
        return InOutPow(t, 3);
    case EaseType::InQuart:
        return InPow(t, 4);
    case EaseType::OutQuart:
        return OutPow(t, 4);
    case EaseType::InOutQuart:
        return InOutPow(t, 4);
    case EaseType::InQuint:
        return InPow(t, 5);
    case EaseType::OutQuint:
        return OutPow(t, 5);
    case EaseType::InOutQuint:
        return InOutPow(t, 5);
    case EaseType::InSine:
        return 1 - std::cos(t * kPi / 2);
    case EaseType::OutSine:
        return std::sin(t * kPi / 2);
    case EaseType::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case EaseType::InExpo:
        // The power alone gives about 0.001 at t = 0, so the start is pinned to exactly 0; the
        // other exponential curves pin their ends likewise.
        return t == 0 ? 0 : std::pow(2, 10 * t - 10);
    case EaseType::OutExpo:
        return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
    case EaseType::InOutExpo:
        if (t == 0 || t == 1) return t;
        return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
    case EaseType::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case EaseType::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case EaseType::InOutCirc:
        return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                       : (std::sqrt(1 - std::pow(-2 * t + 2, 2)) + 1) / 2;
    case EaseType::InBounce:
        // An in curve is its out curve turned around in both time and value.
        return 1 - OutBounce(1 - t);
    case EaseType::OutBounce:
        return OutBounce(t);
    case EaseType::InOutBounce:
        return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case EaseType::InBack:
        return (kBack + 1) * t * t * t - kBack * t * t;
    case EaseType::OutBack:
        return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
    case EaseType::InOutBack: {
        // About 2.595. The larger constant makes up for halving the curve, so the overshoot stays
        // near 0.1 at either end.
        constexpr double c2 = kBack * 1.525;
        return t < 0.5 ? (std::pow(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                       : (std::pow(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    }
    case EaseType::InElastic:
        // Without this the formula would start at about -0.0005 instead of 0.
        if (t == 0 || t == 1) return t;
        return -std::pow(2, 10 * t - 10) * std::sin((t * 10 - 10.75) * (2 * kPi / 3));
    case EaseType::OutElastic:
        if (t == 0 || t == 1) return t;
        return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
    case EaseType::InOutElastic: {
        if (t == 0 || t == 1) return t;
        constexpr double c5 = 2 * kPi / 4.5;
        return t < 0.5 ? -(std::pow(2, 20 * t - 10) * std::sin((20 * t - 11.125) * c5)) / 2
                       : (std::pow(2, -20 * t + 10) * std::sin((20 * t - 11.125) * c5)) / 2 + 1;
    }
    }
    return t;
}

} // namespace

float Evaluate(EaseType ease, float t) {
    return static_cast<float>(Eval(ease, std::clamp(static_cast<double>(t), 0.0, 1.0)));
}

// The table is indexed by the enum's value, so it must keep the order of EaseType, and a new curve
// needs its name at the same position. A negative value becomes a huge index and reads as
// "Unknown".
std::string_view EaseName(EaseType e) {
    static constexpr std::string_view names[] = {
        "NotUsed",    "Linear",      "InQuad",  "OutQuad",  "InOutQuad",  "InCubic",
        "OutCubic",   "InOutCubic",  "InQuart", "OutQuart", "InOutQuart", "InQuint",
        "OutQuint",   "InOutQuint",  "InSine",  "OutSine",  "InOutSine",  "InExpo",
        "OutExpo",    "InOutExpo",   "InCirc",  "OutCirc",  "InOutCirc",  "InBounce",
        "OutBounce",  "InOutBounce", "InBack",  "OutBack",  "InOutBack",  "InElastic",
        "OutElastic", "InOutElastic"};
    auto i = static_cast<size_t>(e);
    return i < std::size(names) ? names[i] : "Unknown";
}

} // namespace engine
