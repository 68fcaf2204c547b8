/*
 * Checks UTF-8 and converts it to UTF-16 and back. FindError and ToUtf16 walk the bytes in the
 * same order, ASCII first, then the common three-byte form, then the full decoder, so they agree
 * on what is invalid: one stops there, the other writes a replacement and goes on. Both
 * conversions size their output for the worst case, write through a raw pointer and trim at the
 * end.
 */
#include "text/Utf8.h"

#include <cstdint>

namespace lorra_text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`; returns its length in bytes, or 0 for an invalid sequence (then
// `bad` is how many bytes the invalid sequence covers, at least 1).
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t& cp, std::size_t& bad) {
    // Read as unsigned, since plain char may be signed and a byte such as 0xE1 would then be
    // negative.
    auto b = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    std::uint8_t lead = b(i);
    bad = 1;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    std::size_t len;
    char32_t min;
    // C0 and C1 could only start overlong forms, and F5 upwards only values past U+10FFFF, so both
    // fall to the last branch with stray continuation bytes.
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
        // The length test comes first, so a sequence cut short is not read past the end. E1 80 41
        // fails at k = 2: two bytes are bad, and 41 is then decoded afresh.
        if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) {
            bad = k; // the maximal valid prefix is one replacement
            return 0;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
        // Reject overlong, surrogate and too-large forms as soon as the second byte shows them.
        if (k == 1) {
            // The lowest code point still reachable, with the missing bytes taken as zero bits. ED
            // A0 gives 0x360, shifted by 6 to 0xD800, a surrogate; F4 90 gives 0x110, shifted by
            // 12 to 0x110000, too large.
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

// The common three-byte form at `i`, outside the leads E0 and ED, whose second byte is narrower:
// the fast path, which needs no further check.
inline bool PlainThreeBytes(std::string_view text, std::size_t i, std::uint8_t lead) {
    return lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 2 < text.size() &&
           (static_cast<std::uint8_t>(text[i + 1]) & 0xC0) == 0x80 &&
           (static_cast<std::uint8_t>(text[i + 2]) & 0xC0) == 0x80;
}

} // namespace

std::optional<std::size_t> Utf8::FindError(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (PlainThreeBytes(text, i, lead)) {
            i += 3;
            continue;
        }
        char32_t cp;
        std::size_t bad;
        std::size_t len = DecodeOne(text, i, cp, bad);
        // The offset is that of the lead, even when a later byte is the wrong one.
        if (len == 0) return i;
        i += len;
    }
    return std::nullopt;
}

std::u16string Utf8::ToUtf16(std::string_view text) {
    // Never more units than bytes.
    std::u16string out(text.size(), u'\0');
    char16_t* o = out.data();
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            *o++ = lead;
            ++i;
            continue;
        }
        if (PlainThreeBytes(text, i, lead)) {
            *o++ = static_cast<char16_t>(((lead & 0x0F) << 12) |
                                         ((static_cast<std::uint8_t>(text[i + 1]) & 0x3F) << 6) |
                                         (static_cast<std::uint8_t>(text[i + 2]) & 0x3F));
            i += 3;
            continue;
        }
        char32_t cp;
        std::size_t bad;
        std::size_t len = DecodeOne(text, i, cp, bad);
        // At least one byte is skipped, so the loop always moves on. ED A0 80 gives three
        // replacements, as the two bytes left over are rejected as leads in turn.
        if (len == 0) {
            cp = kReplacement;
            len = bad;
        }
        // U+1F600 leaves 0xF600, which splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(cp);
        }
        i += len;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string Utf8::FromUtf16(std::u16string_view text) {
    std::string out(text.size() * 3, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp < 0x80) {
            *o++ = static_cast<char>(cp);
            continue;
        }
        // A high surrogate joins only a low one directly after it. Otherwise it is replaced alone
        // and the next unit gets its own turn.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x800) {
            *o++ = static_cast<char>(0xC0 | (cp >> 6));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (cp >> 12));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // A pair of units (six bytes of room) gives four bytes.
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

} // namespace lorra_text
