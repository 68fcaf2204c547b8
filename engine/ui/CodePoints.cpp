/*
 * Converts between UTF-8 and code points and finds the cluster boundaries used for moving a caret
 * and deleting. Decode and Encode walk their input once and keep no state. NextCluster and
 * PreviousCluster step one code point at a time until StartsCluster accepts the position, so the
 * range table and the join rule below decide every boundary.
 */
#include "engine/ui/CodePoints.h"

#include <algorithm>
#include <utility>

namespace engine::ui {
namespace {

// Code points that extend the cluster before them: combining marks of the scripts the app draws,
// joiners, variation selectors and skin-tone modifiers.
bool Extends(char32_t c) {
    // Both ends of a range are included, and the search is linear, so the order of entries does
    // not matter.
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x0300, 0x036F},   {0x102B, 0x103E},   {0x1056, 0x1059}, {0x105E, 0x1060},
        {0x1062, 0x1064},   {0x1067, 0x106D},   {0x1071, 0x1074}, {0x1082, 0x108D},
        {0x108F, 0x108F},   {0x109A, 0x109D},   {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
        {0x200C, 0x200D},   {0x20D0, 0x20FF},   {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
        {0x1F3FB, 0x1F3FF}, {0xE0100, 0xE01EF},
    };
    for (auto [low, high] : ranges)
        if (c >= low && c <= high) return true;
    return false;
}

bool JoinsNext(char32_t c) {
    return c == 0x1039 || c == 0x200D;
}

} // namespace

// Position 0 and the end count as starts, which gives the caret a valid place at both ends. With
// U+1000 U+1039 U+1001, index 1 extends the letter and index 2 follows a joining sign, so all
// three form one cluster.
bool CodePoints::StartsCluster(std::u32string_view text, size_t index) {
    if (index == 0 || index >= text.size()) return true;
    return !Extends(text[index]) && !JoinsNext(text[index - 1]);
}

size_t CodePoints::NextCluster(std::u32string_view text, size_t index) {
    if (index >= text.size()) return text.size();
    size_t i = index + 1;
    while (i < text.size() && !StartsCluster(text, i)) ++i;
    return i;
}

// An index inside a cluster gives that cluster's own start, which lets a caller snap a stray
// position back.
size_t CodePoints::PreviousCluster(std::u32string_view text, size_t index) {
    size_t i = std::min(index, text.size());
    if (i == 0) return 0;
    --i;
    while (i > 0 && !StartsCluster(text, i)) --i;
    return i;
}

std::u32string CodePoints::Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The whole sequence must fit in the input before its later bytes are read. E2 82 AC
        // builds 0x02, 0x82, then 0x20AC.
        bool ok = i + static_cast<size_t>(extra) < s.size() || extra == 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so a valid character right after a broken lead byte survives:
        // E2 41 gives U+FFFD and then "A".
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The value picks one to four bytes, six bits in each byte after the first: U+00E9 becomes C3 A9.
std::string CodePoints::Encode(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string CodePoints::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) out += Encode(c);
    return out;
}

} // namespace engine::ui
