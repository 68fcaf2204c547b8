#pragma once
// One row of a language table: the text of one identifier in each language.

#include <string>

struct LanguageText {
    std::string English;        // column "EN"
    std::string Myanmar;        // column "UNICODE", in device form once loaded
    std::string Myanmar_Zawgyi; // column "ZAWGYI"
};
