#pragma once

namespace lorra_text {

// One entry of a code-unit map: the unit and the one or two units it becomes (0 = unused).
struct CharMapEntry {
    char16_t from;
    char16_t to[2];
};

} // namespace lorra_text
