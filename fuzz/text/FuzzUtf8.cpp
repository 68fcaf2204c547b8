// The UTF-8 boundary: valid text comes back byte for byte, invalid text is found and decoded
// without a crash.

#include "fuzz/text/FuzzInput.h"
#include "text/CodePointList.h"
#include "text/Utf8.h"

using lorra_text::CodePointList;
using lorra_text::Utf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = FuzzBytes(data, size);
    const std::u16string units = Utf8::ToUtf16(bytes);
    const std::string back = Utf8::FromUtf16(units);
    if (!Utf8::FindError(bytes)) FUZZ_CHECK(back == bytes);
    FUZZ_CHECK(!Utf8::FindError(back));

    const std::u16string raw = FuzzUnits(data, size);
    FUZZ_CHECK(!Utf8::FindError(Utf8::FromUtf16(raw)));
    // Code point lists read back what they print.
    FUZZ_CHECK(CodePointList::Parse(CodePointList::Format(raw)) == raw);
    CodePointList::Parse(bytes);
    return 0;
}
