#pragma once
// Small text helpers shared across the engine and the app.

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {

// Equal ignoring ASCII letter case (header names, field names).
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace engine
