#include "client/UrlShortener.h"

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
    // Unsigned arithmetic wraps by definition; the result is the two's-complement value.
    uint32_t r = 0;
    for (char c : s) {
        size_t at = ALPHABET.find(c);
        uint32_t digit =
            at == std::string_view::npos ? static_cast<uint32_t>(-1) : static_cast<uint32_t>(at);
        r = r * static_cast<uint32_t>(BASE) + digit;
    }
    return static_cast<int32_t>(r);
}
