#pragma once

#include <string>
#include <string_view>

namespace Sorvane {

// Syllable breaking of display-form text (before the shift into the private-use area): a
// zero-width space U+200B after each syllable so the renderer can wrap lines, a zero-width joiner
// U+200D where two syllables must stay together. Only inserts: removing every break and joiner
// the parser added gives back its input, unit for unit. Pure; any thread.
class MyBreak {
public:
    static std::u16string parser(std::u16string_view s);
    static std::string parser(std::string_view s);

    // 0 syllable start, 1 sign that closes on the syllable, 2 sign written before the consonant,
    // 3 asat, 4 stacker, 5 kinzi forms, 6 anything else.
    static int classReturner(char16_t ch);
};

} // namespace Sorvane
