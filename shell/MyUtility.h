#pragma once
// Small display helpers for numbers.

#include <cstdint>
#include <string>

class MyUtility {
public:
    // "0000" for zero; millions as "1.5M" (positive values only); with `bCheckThousand`,
    // thousands as "2.5K"; at most two decimals, no trailing zeros.
    static std::string GetShortCurrency(int64_t value, bool bCheckThousand);
    static std::string toShortCurrency(int32_t value, bool bCheckThousand) {
        return GetShortCurrency(value, bCheckThousand);
    }
    static std::string toShortCurrency(int64_t value, bool bCheckThousand) {
        return GetShortCurrency(value, bCheckThousand);
    }
};
