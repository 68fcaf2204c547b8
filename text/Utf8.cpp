#include "text/Utf8.h"

#include <cstdint>

namespace lorra_text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`; returns its length in bytes, or 0 for an invalid sequence (then
// `bad` is how many bytes the invalid sequence covers, at least 1).
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t& cp, std::size_t& bad) {
    auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t lead = b(i);
    bad = 1;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) {
            bad = k; // the maximal valid prefix is one replacement
            return 0;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
        // Reject overlong, surrogate and too-large forms as soon as the second byte shows them.
        if (k == 1) {
            char32_t partial = cp << (6 * (len - 2));
            if ((len == 3 && (partial < 0x800 || (partial >= 0xD800 && partial <= 0xDFFF))) ||
                (len == 4 && (partial < 0x10000 || partial > 0x10FFFF))) {
                bad = 1;
                return 0;
            }
        }
    }
    if (cp < min) return 0;
    return len;
}

} // namespace

std::optional<std::size_t> Utf8::FindError(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        std::size_t bad;
        std::size_t len = DecodeOne(text, i, cp, bad);
        if (len == 0) return i;
        i += len;
    }
    return std::nullopt;
}

std::u16string Utf8::ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        std::size_t bad;
        std::size_t len = DecodeOne(text, i, cp, bad);
        if (len == 0) {
            cp = kReplacement;
            len = bad;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string Utf8::FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace lorra_text
