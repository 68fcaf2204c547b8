#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Sorvane {

// Display shaping: Unicode or Zawgyi Myanmar into the display form (visual order, one code point
// per glyph of the app's Myanmar font), optionally with syllable breaks, and finally into the
// device form in the private-use area U+E000-U+E09F where that font keeps the glyphs. The display
// steps touch only U+1000-U+109F, which the shift empties, so shaping a device form again changes
// nothing. Each run of Myanmar letters and signs is shaped on its own: no sign moves or changes
// across other text (Latin, spaces, digits, punctuation). Pure; any thread.
//
// Both paths to the display form end by choosing the display font's own forms where the plain
// ones would collide (medial RA joined with U or cut under a sign above, the dot below beside or
// aside, the consonant RA's tail, room before a medial RA), so that drawn one code point after
// another the text looks as the shaped source face draws it; XP2ZG reads them back.
//
// The UTF-8 forms turn each invalid UTF-8 sequence into U+FFFD first (a visible mark, never a
// lost or silently changed letter); callers that must refuse such text check it with
// lorra_text::Utf8::FindError.
class Quorin {
public:
    // Input kinds (`EncodedText`).
    static constexpr int TEXT_ZAWGYI = 0;
    static constexpr int TEXT_UNICODE = 1;
    static constexpr int TEXT_XPartial = 2; // already in display form

    // Entry k of `zawgi` is a Zawgyi sequence, entry k of `xp` its display form.
    static const std::array<std::u16string_view, 62> zawgi;
    static const std::array<std::u16string_view, 62> xp;

    static std::string processText(std::string_view text, int EncodedText, bool SamsungSafe,
                                   bool SyllabelBreak);
    static std::u16string processText(std::u16string_view text, int EncodedText, bool SamsungSafe,
                                      bool SyllabelBreak);

    static std::u16string Uni2XP(std::u16string_view str);
    static std::u16string ZG2XP(std::u16string_view s);
    static std::u16string XP2ZG(std::u16string_view s);
    static std::u16string ShiftCodes(std::u16string_view s);

    static std::string Uni2XP(std::string_view str);
    static std::string ZG2XP(std::string_view s);
    static std::string XP2ZG(std::string_view s);
    static std::string ShiftCodes(std::string_view s);
};

} // namespace Sorvane
