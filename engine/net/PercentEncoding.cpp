/*
 * Turns text into address-ready or form-ready bytes. Both public functions go through one encoder,
 * which copies unreserved and kept bytes and writes the others as a percent sign and two hex
 * digits.
 */
#include "engine/net/PercentEncoding.h"

namespace engine {
namespace {

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

std::string Encode(std::string_view text, std::string_view keep, bool spaceAsPlus) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that a byte from 0x80 up still gives table indexes of 0 to 15: 0xC3 becomes
    // %C3.
    for (unsigned char c : text) {
        if (Unreserved(c) || keep.find(static_cast<char>(c)) != std::string_view::npos) {
            out.push_back(static_cast<char>(c));
        } else if (spaceAsPlus && c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

} // namespace

std::string PercentEncode(std::string_view text, std::string_view keep) {
    return Encode(text, keep, false);
}

std::string FormEncode(std::string_view text) {
    return Encode(text, {}, true);
}

} // namespace engine
