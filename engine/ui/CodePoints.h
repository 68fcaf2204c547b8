#pragma once
// UTF-8 to code points and back, for text layout and editing. Bad bytes read as U+FFFD.

#include <string>
#include <string_view>

namespace engine::ui {

struct CodePoints {
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
    static std::string Encode(char32_t codePoint);

    // Clusters are what the caret steps over and what one delete removes: a letter with the
    // marks, joiners and variation selectors after it. A letter after a sign that joins it to
    // the one before (Myanmar's stacker U+1039, the zero width joiner) belongs to that cluster.
    static bool StartsCluster(std::u32string_view text, size_t index);
    // The next cluster start after `index` (the text's length at the end), and the one before.
    static size_t NextCluster(std::u32string_view text, size_t index);
    static size_t PreviousCluster(std::u32string_view text, size_t index);
};

} // namespace engine::ui
