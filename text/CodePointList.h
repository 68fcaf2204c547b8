#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lorra_text {

// Text written as its code points, "U+1031 U+1000": upper-case hexadecimal, at least four digits,
// one space between, nothing at all for the empty text. Content people and tests use it to see
// and type text whose glyphs cannot be trusted.
class CodePointList {
public:
    // A surrogate pair is one code point; a lone surrogate is shown as itself.
    static std::string Format(std::u16string_view text);

    // Reads the same form (also lower-case digits, and runs of spaces or tabs between items).
    // On a malformed list gives nothing and sets `errorColumn` to the 1-based column of the
    // offending item.
    static std::optional<std::u16string> Parse(std::string_view list,
                                               std::size_t* errorColumn = nullptr);
};

} // namespace lorra_text
