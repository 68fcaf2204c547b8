#pragma once
// Small display helpers: short numbers and the player's picture address.

#include "shell/state/GlobalVariables.h"

#include <cstdint>
#include <string>
#include <string_view>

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

    // The text of a localisation identifier in the current language with its placeholder {0}
    // replaced by `value`; the identifier itself without the localisation service.
    static std::string TextWith(std::string_view id, std::string_view value);

    // The current player's picture address: its own "profile_icon_url_100", else its Facebook
    // picture, else the current user's "profile_icon_url_100".
    static std::string ProfileIconURL();
    // The same for `player` without the user fallback; empty for no record.
    static std::string ProfileIconURL(const GlobalVariables::Record* player);
    // The profile picture's address for a Facebook user id (also what UI_Image loads for one).
    static std::string FacebookPictureURL(const std::string& fbId);
};
