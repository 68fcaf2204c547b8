// Arbitrary bytes as a song's lyrics text: the tokens put back together give the text again, every
// row comes from a whole group of tokens and holds no bracket, and every time read is a finite
// number of seconds, so a count-down or a highlight never gets an infinite or undefined length.
#include "songs/lyrics/LyricsReader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto tokens = LyricsReader::Tokens(text);
    std::string joined;
    size_t at = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        if (token.find_first_of("[]") != std::string_view::npos) std::abort();
        joined += token;
        at += token.size();
        if (i + 1 < tokens.size()) {
            if (at >= text.size()) std::abort();
            joined += text[at++];
        }
    }
    if (joined != text) std::abort();

    const auto rows = LyricsReader::Rows(text);
    if (rows.size() > tokens.size() / 4 + 1) std::abort();
    for (const LyricsRow& row : rows) {
        if (row.strLyrics.find_first_of("[]") != std::string::npos) std::abort();
        if (!std::isfinite(row.startTime) || !std::isfinite(row.endTime) ||
            !std::isfinite(row.duration) || row.duration < 0)
            std::abort();
    }
    // Each token read as a time on its own, as the parse reads the time fields.
    for (const std::string_view token : tokens)
        if (!std::isfinite(LyricsReader::LyricsTimeToFloat(token))) std::abort();
    return 0;
}
