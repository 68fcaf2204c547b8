#pragma once
// The display languages. None stands for "the current language" in lookups.

#include <string_view>

enum class ELanguage { English = 0, Myanmar = 1, Myanmar_Zawgyi = 2, None = 3 };

// The value's name, as stored in the profile and written to the log.
constexpr std::string_view LanguageName(ELanguage language) {
    switch (language) {
    case ELanguage::English:
        return "English";
    case ELanguage::Myanmar:
        return "Myanmar";
    case ELanguage::Myanmar_Zawgyi:
        return "Myanmar_Zawgyi";
    case ELanguage::None:
        return "None";
    }
    return "None";
}
