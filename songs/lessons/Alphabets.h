#pragma once
// The consonants the lessons teach: the 33 letters of the alphabet screen and the chooser, in
// their order, and the 25 of them that have a song, in song order.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Alphabets {

inline const std::array<const char*, 33> kLetters = {
    "\u1000", "\u1001", "\u1002", "\u1003", "\u1004", "\u1005", "\u1006", "\u1007", "\u1005\u103B",
    "\u100A", "\u100B", "\u100C", "\u100D", "\u100E", "\u100F", "\u1010", "\u1011", "\u1012",
    "\u1013", "\u1014", "\u1015", "\u1016", "\u1017", "\u1018", "\u1019", "\u101A", "\u101B",
    "\u101C", "\u101D", "\u101E", "\u101F", "\u1020", "\u1021"};

inline const std::array<const char*, 25> kSongLetters = {
    "\u1000", "\u1001", "\u1002", "\u1004", "\u1005", "\u1006", "\u1007", "\u100A", "\u1010",
    "\u1011", "\u1012", "\u1013", "\u1014", "\u1015", "\u1016", "\u1017", "\u1018", "\u1019",
    "\u101A", "\u101B", "\u101C", "\u101D", "\u101E", "\u101F", "\u1021"};

// The letters of the 33 without a song: their chooser buttons are disabled.
inline const std::array<int32_t, 8> kExcluded = {3, 8, 10, 11, 12, 13, 14, 31};

template <size_t N>
std::vector<std::string> Texts(const std::array<const char*, N>& letters) {
    return {letters.begin(), letters.end()};
}

} // namespace Alphabets
