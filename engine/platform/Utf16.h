#pragma once
// UTF-8 to UTF-16 and back, for Java's strings: JNI's own UTF-8 calls use Java's modified form,
// which breaks characters above U+FFFF and the NUL character. Bad input reads as U+FFFD.

#include <string>
#include <string_view>

namespace engine {

std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace engine
