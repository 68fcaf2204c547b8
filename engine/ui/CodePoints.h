#pragma once
// UTF-8 to code points and back, for text layout and editing. Bad bytes read as U+FFFD.

#include <string>
#include <string_view>

namespace engine::ui {

struct CodePoints {
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
    static std::string Encode(char32_t codePoint);
};

} // namespace engine::ui
