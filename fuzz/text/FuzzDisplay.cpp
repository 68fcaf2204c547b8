// processText in every mode on arbitrary text: no crash, no sanitizer report; the device form has
// no unit left in U+1000-U+109F and shaping it again in any mode gives it back; breaking only
// inserts breaks and joiners.

#include "fuzz/text/FuzzInput.h"
#include "text/MyBreak.h"
#include "text/Quorin.h"

#include <algorithm>

using Sorvane::MyBreak;
using Sorvane::Quorin;

namespace {

bool InBlock(char16_t c) {
    return c >= 0x1000 && c <= 0x109F;
}

void Check(std::u16string_view text) {
    for (int kind : {Quorin::TEXT_ZAWGYI, Quorin::TEXT_UNICODE, Quorin::TEXT_XPartial}) {
        for (bool brk : {false, true}) {
            const std::u16string plain = Quorin::processText(text, kind, false, brk);
            const std::u16string device = Quorin::processText(text, kind, true, brk);
            FUZZ_CHECK(std::none_of(device.begin(), device.end(), InBlock));
            FUZZ_CHECK(device == Quorin::ShiftCodes(plain));
            for (int again : {Quorin::TEXT_ZAWGYI, Quorin::TEXT_UNICODE, Quorin::TEXT_XPartial}) {
                for (bool shift : {false, true}) {
                    for (bool brk2 : {false, true})
                        FUZZ_CHECK(Quorin::processText(device, again, shift, brk2) == device);
                }
            }
        }
    }
    Quorin::XP2ZG(text);

    // With the text's own breaks and joiners set aside, breaking adds only breaks and joiners.
    auto strip = [](std::u16string s) {
        std::erase_if(s, [](char16_t c) { return c == 0x200B || c == 0x200D; });
        return s;
    };
    FUZZ_CHECK(strip(MyBreak::parser(text)) == strip(std::u16string(text)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string units = FuzzUnits(data, size);
    Check(units);
    // Also as the app passes text around: UTF-8.
    const std::string_view bytes = FuzzBytes(data, size);
    const std::string device = Quorin::processText(bytes, Quorin::TEXT_UNICODE, true, true);
    FUZZ_CHECK(Quorin::processText(std::string_view(device), Quorin::TEXT_UNICODE, true, true) ==
               device);
    return 0;
}
