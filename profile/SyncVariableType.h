#pragma once
// Names of the kinds of synchronised values; kept for the platform's other applications.

#include <string_view>

struct SyncVariableType {
    static constexpr std::string_view PlayerProfile = "player_profile";
    static constexpr std::string_view String = "string";
    static constexpr std::string_view BoolArray = "bool_array";
    static constexpr std::string_view IntArray = "int_array";
};
