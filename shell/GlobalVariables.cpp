/*
 * Replaces ASCII digits with entries of numbersMyanmar and copies other bytes unchanged.
 */
#include "shell/GlobalVariables.h"

std::string GlobalVariables::ConvertToZawgyi(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        // Bytes of multi-byte UTF-8 characters lie outside this range, so they pass through
        // intact.
        if (c >= '0' && c <= '9')
            out += numbersMyanmar[static_cast<size_t>(c - '0')];
        else
            out += c;
    }
    return out;
}
