#pragma once
// Kinds of advert an advertising service can show.

#include <cstdint>

enum class AdsType : int32_t {
    Banner = 0,
    LargeBanner = 1,
    IntestitialPortrait = 2,
    InterstitialLandscape = 3,
};
