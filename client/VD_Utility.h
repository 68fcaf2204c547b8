#pragma once
// Display texts: shortened texts and relative dates.

#include "client/DateTime.h"

#include <string>
#include <string_view>

class VD_Utility {
public:
    // Longer than `length` characters: the first `length` and "..."; else unchanged.
    // Characters are code points, so a Myanmar letter is never cut in half.
    static std::string CutoutString(std::string_view strVal, int length);

    // "just now", "5 minutes ago", "yesterday", "2 weeks ago"..., or the short date (MM/dd/yyyy)
    // beyond 30 days or in the future by a day or more. `now` is UTC when bUTC, else local.
    static std::string GetPrettyDate(DateTime d, bool bUTC);
    static std::string GetPrettyDate(DateTime d, DateTime now);

    // The current date and time: UTC, or the local wall clock.
    static DateTime Now(bool utc);
};
