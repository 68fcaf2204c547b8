#pragma once
// Ease curves: linear and the quadratic, cubic, quartic, quintic, sine, exponential, circular,
// bounce, back and elastic families, each in, out and in-out (31 curves).

#include <functional>
#include <string_view>

namespace engine {

enum class EaseType {
    NotUsed,
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

// A custom curve: progress 0..1 in, eased progress out.
using EaseCurve = std::function<float(float)>;

// The eased progress for `t` in 0..1 (clamped). NotUsed reads as Linear.
float Evaluate(EaseType ease, float t);

std::string_view EaseName(EaseType ease);

} // namespace engine
