#pragma once
// The sound effects the app ships; Max is their count.

#include <cstdint>
#include <string_view>

enum class SFXType : int32_t { SFX_Correct = 0, SFX_Wrong = 1, Max = 2 };

// The effect's name, which is also its clip's name under "MusicAndSFXs/SFXs/".
constexpr std::string_view SFXName(SFXType type) {
    switch (type) {
    case SFXType::SFX_Correct:
        return "SFX_Correct";
    case SFXType::SFX_Wrong:
        return "SFX_Wrong";
    case SFXType::Max:
        return "Max";
    }
    return "Max";
}
