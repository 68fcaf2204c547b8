#pragma once

// Test cases are written as code point lists ("U+1031 U+1000") so that a failure shows which code
// units differ rather than glyphs nobody can read.

#include "text/CodePointList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

inline std::u16string Cps(std::string_view list) {
    auto text = lorra_text::CodePointList::Parse(list);
    if (!text) ADD_FAILURE() << "bad code point list in a test case: " << list;
    return text.value_or(std::u16string());
}

inline std::string Cps(std::u16string_view text) {
    return lorra_text::CodePointList::Format(text);
}

// Test cases carry a name; show it instead of the case's bytes.
template <typename Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
