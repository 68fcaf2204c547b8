#pragma once
// Reading the event lines that a helper process or the Android side sends.

#include "engine/web/WebView.h"

#include <string>

namespace engine::webhelper {

// Fills `event` from one line; false for a line that is no event we know (logged when
// unreadable), such as "ready".
bool ReadEvent(const std::string& line, WebViewEvent& event);

} // namespace engine::webhelper
