#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lorra_text {

// UTF-8 at the interfaces, UTF-16 code units inside the Myanmar text layer.
class Utf8 {
public:
    // Byte offset of the first invalid sequence (bad lead or continuation byte, overlong form,
    // encoded surrogate, beyond U+10FFFF, cut short at the end), or nothing when the text is valid.
    static std::optional<std::size_t> FindError(std::string_view text);

    // Each invalid sequence becomes one U+FFFD, so a bad byte shows up as a visible mark rather
    // than vanishing or bringing the caller down.
    static std::u16string ToUtf16(std::string_view text);

    // A lone surrogate (only possible in text that did not come from UTF-8) becomes U+FFFD.
    static std::string FromUtf16(std::u16string_view text);
};

} // namespace lorra_text
