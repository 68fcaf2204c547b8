/*
 * Shortens an integer for display by picking a divisor and suffix from its size, then trimming the
 * decimals.
 */
#include "shell/MyUtility.h"

#include <cstdio>

namespace {

// At most two decimals and no trailing zeros ("1.5", "2000", "1.23").
std::string TwoDecimals(float v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    std::string s = buffer;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point ends the zero stripping: "2000.00" becomes "2000." and then "2000".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace

std::string MyUtility::GetShortCurrency(int64_t value, bool bCheckThousand) {
    if (value == 0) return "0000";
    if (value > 999999) return TwoDecimals(static_cast<float>(value) / 1000000.0f) + "M";
    // Large negative values land here too: -2500 gives "-2.5K" and -1500000 gives "-1500K".
    if (bCheckThousand && (value < -999 || value >= 1000))
        return TwoDecimals(static_cast<float>(value) / 1000.0f) + "K";
    return TwoDecimals(static_cast<float>(value));
}
