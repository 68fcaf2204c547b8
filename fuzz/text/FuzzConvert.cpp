// Every conversion and the detection on arbitrary text: no crash, no sanitizer report, and the
// character-map conversions keep their length rules.

#include "fuzz/text/FuzzInput.h"
#include "text/VD_CodeConverter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string units = FuzzUnits(data, size);
    const std::u16string_view u(units);

    const std::u16string z = VD_CodeConverter::ConvertUnicodeToZawgyi(u);
    VD_CodeConverter::ConvertZawgyiToUnicode(std::u16string_view(z));
    VD_CodeConverter::ConvertZawgyiToUnicode(u);
    FUZZ_CHECK(VD_CodeConverter::ConvertZawgyiToWinMyanmar(u).size() == u.size());
    FUZZ_CHECK(VD_CodeConverter::ConvertWinMyanmarToZawgyi(u).size() >= u.size());
    auto type = VD_CodeConverter::DetectEncoding(u);
    FUZZ_CHECK(type == VD_CodeConverter::MyanmarFontType::Unicode ||
               type == VD_CodeConverter::MyanmarFontType::Zawgyi ||
               type == VD_CodeConverter::MyanmarFontType::None);
    bool myanmar = false;
    for (char16_t c : units) myanmar = myanmar || (c >= 0x1000 && c <= 0x109F);
    if (!myanmar) {
        // Text outside the Myanmar block passes through the rule conversions unchanged.
        FUZZ_CHECK(z == units);
        FUZZ_CHECK(type == VD_CodeConverter::MyanmarFontType::None);
    }

    const std::string_view bytes = FuzzBytes(data, size);
    VD_CodeConverter::ConvertUnicodeToZawgyi(bytes);
    VD_CodeConverter::ConvertZawgyiToUnicode(bytes);
    VD_CodeConverter::ConvertZawgyiToWinMyanmar(bytes);
    VD_CodeConverter::ConvertWinMyanmarToZawgyi(bytes);
    VD_CodeConverter::DetectEncoding(bytes);
    return 0;
}
