#include "client/UrlShortener.h"

#include "text/Utf8.h"

#include <algorithm>

std::string UrlShortener::Encode(int32_t n) {
    std::string digits;
    while (n > 0) {
        digits.push_back(ALPHABET[static_cast<size_t>(n % BASE)]);
        n /= BASE;
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

int32_t UrlShortener::Decode(std::string_view s) {
    // A character is a UTF-16 code unit, as on the platform whose cache files these keys name:
    // a code point beyond U+FFFF is two units, and each broken UTF-8 sequence one U+FFFD. An
    // ASCII text gives the same units as its bytes, so existing keys do not change.
    const std::u16string units = lorra_text::Utf8::ToUtf16(s);
    // Unsigned arithmetic wraps by definition; the result is the two's-complement value.
    uint32_t r = 0;
    for (char16_t c : units) {
        size_t at = c < 0x80 ? ALPHABET.find(static_cast<char>(c)) : std::string_view::npos;
        uint32_t digit =
            at == std::string_view::npos ? static_cast<uint32_t>(-1) : static_cast<uint32_t>(at);
        r = r * static_cast<uint32_t>(BASE) + digit;
    }
    return static_cast<int32_t>(r);
}
