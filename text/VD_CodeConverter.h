#pragma once

#include <string>
#include <string_view>

// Conversions between Unicode, Zawgyi and Win Myanmar, and a guess at whether a text is Unicode
// or Zawgyi. Stateless and pure: the compiled rules are built once, on first use, and shared by
// every thread.
//
// The UTF-8 forms turn each invalid UTF-8 sequence into U+FFFD before converting, so bad bytes
// show as a visible mark instead of vanishing; callers that must reject such text check it with
// lorra_text::Utf8::FindError first. The UTF-16 forms work on code units as they are.
class VD_CodeConverter {
public:
    enum class MyanmarFontType { Unicode = 0, Zawgyi = 1, None = 2 };

    // The detection alternatives joined with "|", in the rules' pattern syntax.
    static const std::string IS_UNICODE_MY;
    static const std::string IS_ZAWGYI;

    static std::string ConvertUnicodeToZawgyi(std::string_view strUnicode);
    static std::string ConvertZawgyiToUnicode(std::string_view strZawgyi);
    static std::string ConvertZawgyiToWinMyanmar(std::string_view strZawgyi);
    static std::string ConvertWinMyanmarToZawgyi(std::string_view strWinMyanmar);
    static MyanmarFontType DetectEncoding(std::string_view input);

    static std::u16string ConvertUnicodeToZawgyi(std::u16string_view strUnicode);
    static std::u16string ConvertZawgyiToUnicode(std::u16string_view strZawgyi);
    static std::u16string ConvertZawgyiToWinMyanmar(std::u16string_view strZawgyi);
    static std::u16string ConvertWinMyanmarToZawgyi(std::u16string_view strWinMyanmar);
    static MyanmarFontType DetectEncoding(std::u16string_view input);

    // Many lines at once, separated by U+000A: the same result as converting each line alone and
    // joining them, several times faster for short lines (tools converting whole files).
    static std::u16string ConvertUnicodeToZawgyiLines(std::u16string_view lines);
    static std::u16string ConvertZawgyiToUnicodeLines(std::u16string_view lines);

    // Compiles every rule and pattern now; throws std::runtime_error naming the first rule that
    // does not compile. Called by the first conversion; a program may call it at start-up.
    static void Prepare();
};
