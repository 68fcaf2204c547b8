#pragma once
// Base-62 numbers, and the cache key of any text: its base-62 value in wrapping 32-bit
// arithmetic, one digit per UTF-16 code unit (a unit outside the alphabet counts as -1).

#include <cstdint>
#include <string>
#include <string_view>

class UrlShortener {
public:
    static constexpr std::string_view ALPHABET =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static constexpr int32_t BASE = 62;

    // "" for 0 or less.
    static std::string Encode(int32_t n);
    // Defined for every text; the same on every device.
    static int32_t Decode(std::string_view s);
};
