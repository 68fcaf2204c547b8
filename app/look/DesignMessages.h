#pragma once
// The handler names the app's designs wire and handle themselves.

#include "engine/core/MessageName.h"

namespace DesignMessages {

using engine::MessageName;

// The settings box's credits button, handled by a handler the profile design adds to the box.
inline constexpr MessageName onCredits{"onCredits"};
// The coin button that opens the earn-coins box, handled by the box (added by its design).
inline constexpr MessageName onOpen{"onOpen"};
// LanguageSwitch's own button (wired by the shell and account designs); handled by LanguageSwitch.
inline constexpr MessageName onLanguage{"onLanguage"};
// no argument: the song demo's named step on the reader, to start once the scene is up.
inline constexpr MessageName DemoStart{"DemoStart"};

} // namespace DesignMessages
