#pragma once
// Texts from the user or the server on their way to a label: Myanmar in Unicode or in Zawgyi
// becomes the display form the app's Myanmar font draws; Latin, digits and texts already in
// display form come back unchanged, so a text may pass through here any number of times. Pure;
// any thread.

#include <string>
#include <string_view>

class DisplayText {
public:
    // `breaks` puts a syllable break between Myanmar syllables, where a label may wrap.
    static std::string Of(std::string_view text, bool breaks = false);
    // The display form of a text held in Unicode (what is typed), whatever it looks like.
    static std::string OfUnicode(std::string_view text);
    // Whether a text holds device-form code points, which only the Myanmar font draws.
    static bool InDisplayForm(std::string_view text);
};
