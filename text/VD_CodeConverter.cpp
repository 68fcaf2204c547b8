/*
 * Converts Myanmar text between the Unicode, Zawgyi and Win Myanmar encodings and detects which of
 * the first two a text uses. Unicode and Zawgyi are converted into each other by ordered regex
 * rules, Zawgyi and Win Myanmar by a table lookup per code unit. The tables are compiled once, on
 * first use, into one constant object that every conversion and detection reads. The work is done
 * on UTF-16, and the UTF-8 overloads only decode, call their UTF-16 counterpart and encode the
 * result.
 */
#include "text/VD_CodeConverter.h"

#include "text/RegexPattern.h"
#include "text/RegexRuleSet.h"
#include "text/Utf8.h"
#include "text/rules/DetectionPatterns.h"
#include "text/rules/UnicodeToZawgyiRules.h"
#include "text/rules/WinMyanmarToZawgyiMap.h"
#include "text/rules/ZawgyiToUnicodeRules.h"
#include "text/rules/ZawgyiToWinMyanmarMap.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <vector>

using lorra_text::RegexPattern;
using lorra_text::RegexRuleSet;
using lorra_text::Utf8;

namespace {

// Joins the patterns in table order with a bar between them, so one search tries them all. No
// group is put around a pattern.
template <std::size_t N>
std::string JoinAlternatives(const lorra_text::DetectionAlternative (&alternatives)[N]) {
    std::string joined;
    for (const auto& alternative : alternatives) {
        if (!joined.empty()) joined += '|';
        joined += alternative.pattern;
    }
    return joined;
}

// A code-unit map over a contiguous range of source units; units outside it are copied.
struct UnitMap {
    char16_t first = 0;
    std::vector<std::array<char16_t, 2>> to; // {0, 0}: no entry

    // The slots span the lowest to the highest source unit, so a lookup is a plain index. The
    // table must not be empty, as that range comes from its entries.
    UnitMap(std::span<const lorra_text::CharMapEntry> entries, const char* name) {
        char16_t lo = 0xFFFF, hi = 0;
        for (const auto& e : entries) {
            lo = std::min(lo, e.from);
            hi = std::max(hi, e.from);
        }
        first = lo;
        to.assign(static_cast<std::size_t>(hi - lo) + 1, {0, 0});
        for (const auto& e : entries) {
            auto& slot = to[e.from - lo];
            // A first target unit of 0 marks a free slot, so an entry has to map to something
            // other than U+0000 to count as present.
            if (slot[0] != 0)
                throw std::runtime_error(std::string(name) + " maps a code unit twice");
            slot = {e.to[0], e.to[1]};
        }
    }

    std::u16string Apply(std::u16string_view text) const {
        std::u16string out;
        out.reserve(text.size());
        for (char16_t c : text) {
            // For a unit below the range the subtraction wraps to a huge index, so both range
            // tests must pass before the slot is read. With first at 0x1000, 0x1005 reads slot 5
            // and 0x0041 is copied.
            std::size_t k = static_cast<std::size_t>(c - first);
            if (c >= first && k < to.size() && to[k][0] != 0) {
                out.push_back(to[k][0]);
                // A second unit of 0 means the entry gives one unit only; otherwise the output
                // grows past the input's length.
                if (to[k][1] != 0) out.push_back(to[k][1]);
            } else {
                out.push_back(c);
            }
        }
        return out;
    }
};

// Built from the tables rather than from the static fields, so a conversion made during another
// file's static initialisation still finds its patterns.
struct Compiled {
    RegexRuleSet unicodeToZawgyi{"Unicode to Zawgyi", lorra_text::kUnicodeToZawgyiRules};
    RegexRuleSet zawgyiToUnicode{"Zawgyi to Unicode", lorra_text::kZawgyiToUnicodeRules};
    UnitMap zawgyiToWin{lorra_text::kZawgyiToWinMyanmarMap, "Zawgyi to Win Myanmar"};
    UnitMap winToZawgyi{lorra_text::kWinMyanmarToZawgyiMap, "Win Myanmar to Zawgyi"};
    RegexPattern isUnicode{JoinAlternatives(lorra_text::kUnicodeAlternatives),
                           "Unicode detection pattern"};
    RegexPattern isZawgyi{JoinAlternatives(lorra_text::kZawgyiAlternatives),
                          "Zawgyi detection pattern"};
};

// If a table fails to compile, the exception reaches the caller and the next call tries the
// construction again.
const Compiled& Rules() {
    static const Compiled compiled; // thread-safe one-time construction
    return compiled;
}

} // namespace

// Another file's static initialiser may run before these two strings are filled. Detection does
// not read them; it joins the same tables itself.
const std::string VD_CodeConverter::IS_UNICODE_MY =
    JoinAlternatives(lorra_text::kUnicodeAlternatives);
const std::string VD_CodeConverter::IS_ZAWGYI = JoinAlternatives(lorra_text::kZawgyiAlternatives);

// Building the shared object here spares the first conversion the cost and brings a faulty table
// to light early.
void VD_CodeConverter::Prepare() {
    Rules();
}

std::u16string VD_CodeConverter::ConvertUnicodeToZawgyi(std::u16string_view strUnicode) {
    return Rules().unicodeToZawgyi.Apply(strUnicode);
}

std::u16string VD_CodeConverter::ConvertZawgyiToUnicode(std::u16string_view strZawgyi) {
    return Rules().zawgyiToUnicode.Apply(strZawgyi);
}

// Line feeds separate independent texts here, whereas the overload above takes its whole input as
// one text.
std::u16string VD_CodeConverter::ConvertUnicodeToZawgyiLines(std::u16string_view lines) {
    return Rules().unicodeToZawgyi.ApplyLines(lines);
}

std::u16string VD_CodeConverter::ConvertZawgyiToUnicodeLines(std::u16string_view lines) {
    return Rules().zawgyiToUnicode.ApplyLines(lines);
}

std::u16string VD_CodeConverter::ConvertZawgyiToWinMyanmar(std::u16string_view strZawgyi) {
    return Rules().zawgyiToWin.Apply(strZawgyi);
}

std::u16string VD_CodeConverter::ConvertWinMyanmarToZawgyi(std::u16string_view strWinMyanmar) {
    return Rules().winToZawgyi.Apply(strWinMyanmar);
}

// The order decides: text that matches both patterns is reported as Unicode, and Zawgyi is tried
// only when the first search fails.
VD_CodeConverter::MyanmarFontType VD_CodeConverter::DetectEncoding(std::u16string_view input) {
    const Compiled& rules = Rules();
    if (rules.isUnicode.Search(input)) return MyanmarFontType::Unicode;
    if (rules.isZawgyi.Search(input)) return MyanmarFontType::Zawgyi;
    return MyanmarFontType::None;
}

// The view refers to a temporary string that lives until the end of the full expression, so it
// stays valid throughout the inner call. Invalid bytes have become U+FFFD before the rules run.
std::string VD_CodeConverter::ConvertUnicodeToZawgyi(std::string_view strUnicode) {
    return Utf8::FromUtf16(ConvertUnicodeToZawgyi(std::u16string_view(Utf8::ToUtf16(strUnicode))));
}

std::string VD_CodeConverter::ConvertZawgyiToUnicode(std::string_view strZawgyi) {
    return Utf8::FromUtf16(ConvertZawgyiToUnicode(std::u16string_view(Utf8::ToUtf16(strZawgyi))));
}

std::string VD_CodeConverter::ConvertZawgyiToWinMyanmar(std::string_view strZawgyi) {
    return Utf8::FromUtf16(
        ConvertZawgyiToWinMyanmar(std::u16string_view(Utf8::ToUtf16(strZawgyi))));
}

std::string VD_CodeConverter::ConvertWinMyanmarToZawgyi(std::string_view strWinMyanmar) {
    return Utf8::FromUtf16(
        ConvertWinMyanmarToZawgyi(std::u16string_view(Utf8::ToUtf16(strWinMyanmar))));
}

// Invalid UTF-8 does not stop detection; the patterns see U+FFFD in its place.
VD_CodeConverter::MyanmarFontType VD_CodeConverter::DetectEncoding(std::string_view input) {
    return DetectEncoding(std::u16string_view(Utf8::ToUtf16(input)));
}
