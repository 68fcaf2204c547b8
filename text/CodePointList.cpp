/*
 * Converts between UTF-16 text and a readable code point list, one left-to-right pass each way
 * with no shared state. Parse lets surrogate values through, so a lone surrogate written by Format
 * reads back unchanged.
 */
#include "text/CodePointList.h"

#include <cstdio>

namespace lorra_text {

std::string CodePointList::Format(std::u16string_view text) {
    std::string out;
    // Six characters and a space per unit; a surrogate pair needs at most nine for its two units,
    // so this is enough.
    out.reserve(text.size() * 7);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        char item[16];
        std::snprintf(item, sizeof item, "U+%04X", static_cast<unsigned>(cp));
        if (!out.empty()) out += ' ';
        out += item;
    }
    return out;
}

std::optional<std::u16string> CodePointList::Parse(std::string_view list,
                                                   std::size_t* errorColumn) {
    std::u16string out;
    std::size_t i = 0;
    while (i < list.size()) {
        if (list[i] == ' ' || list[i] == '\t') {
            ++i;
            continue;
        }
        // Kept before `i` advances, so a bad digit in the second item of "U+1031 U+10G0" reports
        // column 8, where that item begins.
        std::size_t start = i;
        auto fail = [&]() -> std::optional<std::u16string> {
            if (errorColumn != nullptr) *errorColumn = start + 1;
            return std::nullopt;
        };
        if (list.size() - i < 3 || (list[i] != 'U' && list[i] != 'u') || list[i + 1] != '+')
            return fail();
        i += 2;
        char32_t cp = 0;
        std::size_t digits = 0;
        while (i < list.size() && list[i] != ' ' && list[i] != '\t') {
            char c = list[i];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                             : -1;
            // Stopping at six digits keeps `cp` within 24 bits, so the multiplication cannot
            // overflow before the range check below.
            if (d < 0 || ++digits > 6) return fail();
            cp = cp * 16 + static_cast<char32_t>(d);
            ++i;
        }
        if (digits < 4 || cp > 0x10FFFF) return fail();
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

} // namespace lorra_text
