#pragma once
// The display form the screens show catalog texts in: Unicode input, shifted to the device
// form, without syllable breaks. Shaping a display form again leaves it unchanged.

#include "text/Quorin.h"

#include <string>

namespace CatalogText {

inline void ToDisplayForm(std::string& text) {
    text = Sorvane::Quorin::processText(text, Sorvane::Quorin::TEXT_UNICODE, true, false);
}

} // namespace CatalogText
