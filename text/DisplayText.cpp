#include "text/DisplayText.h"

#include "text/Quorin.h"
#include "text/VD_CodeConverter.h"

namespace {

// Whether the UTF-8 text holds a code point of lead 0x?000-0x?09F: `lead` E1 for the Myanmar
// block U+1000-U+109F, EE for the device form U+E000-U+E09F.
bool HasBlock(std::string_view s, unsigned char lead) {
    for (size_t i = 0; i + 2 < s.size(); ++i) {
        if (static_cast<unsigned char>(s[i]) != lead) continue;
        const auto second = static_cast<unsigned char>(s[i + 1]);
        const auto third = static_cast<unsigned char>(s[i + 2]);
        if (second == 0x80 || second == 0x81 || (second == 0x82 && third <= 0x9F)) return true;
    }
    return false;
}

bool HasMyanmarBlock(std::string_view s) {
    return HasBlock(s, 0xE1);
}

} // namespace

std::string DisplayText::Of(std::string_view text, bool breaks) {
    // Most texts hold no Myanmar letter: they skip the detector and the shaping.
    if (!HasMyanmarBlock(text)) return std::string(text);
    using Converter = VD_CodeConverter;
    if (Converter::DetectEncoding(text) == Converter::MyanmarFontType::Zawgyi)
        return Sorvane::Quorin::processText(Converter::ConvertZawgyiToUnicode(text),
                                            Sorvane::Quorin::TEXT_UNICODE, true, breaks);
    return Sorvane::Quorin::processText(text, Sorvane::Quorin::TEXT_UNICODE, true, breaks);
}

std::string DisplayText::OfUnicode(std::string_view text) {
    if (!HasMyanmarBlock(text)) return std::string(text);
    return Sorvane::Quorin::processText(text, Sorvane::Quorin::TEXT_UNICODE, true, false);
}

bool DisplayText::InDisplayForm(std::string_view s) {
    return HasBlock(s, 0xEE);
}
