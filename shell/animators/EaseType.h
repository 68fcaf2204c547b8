#pragma once
// The ease curve of a tween: the engine's 31 curves plus the not-used value.

#include "engine/tween/Ease.h"

using EaseType = engine::EaseType;

// Rectangle tweens know only the 31 curves; anything else (not-used) eases out quartic.
constexpr EaseType RectTweenEase(EaseType ease) {
    return ease == EaseType::NotUsed ? EaseType::OutQuart : ease;
}
