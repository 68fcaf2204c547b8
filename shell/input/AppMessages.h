#pragma once
// The names of the handlers and named steps of the shell, and of those the screens above it share,
// each with who sends it, who handles it and its argument. A widget's click (UI_Button, with its
// btnIndex as an int32_t; UI_ToggleButton and UI_Slider, with their bool or float) sends the name
// its AddEventListener was given; a handler without a parameter ignores the argument. Names of one
// subsystem alone are in its own table (accounts/AccountsMessages.h, songs/SongsMessages.h,
// social/SocialMessages.h, app/look/DesignMessages.h); the message box's answers are in
// client/ClientMessages.h.

#include "engine/core/MessageName.h"

namespace AppMessages {

using engine::MessageName;

// ---- screens and boxes ----
// Back buttons of Menu and HUDBox (wired by both); handled by Menu and HUDBox.
inline constexpr MessageName onBack{"onBack"};
// HUDBox's enter button; handled by HUDBox.
inline constexpr MessageName onEnter{"onEnter"};
// The second name every button is wired with, kept by UI_Button but sent by nothing; Menu and
// HUDBox handle it with nothing.
inline constexpr MessageName onSelectionChanged{"onSelectionChanged"};
// Named steps Menu schedules on itself (no argument): show, check it is shown, hide.
inline constexpr MessageName SetActive{"SetActive"};
inline constexpr MessageName CheckMenuActive{"CheckMenuActive"};
inline constexpr MessageName SetUnActive{"SetUnActive"};
// Named steps HUDBox schedules on itself (no argument): opened, put away.
inline constexpr MessageName MakeActive{"MakeActive"};
inline constexpr MessageName DeactivatePopupBox{"DeactivatePopupBox"};
// Named step of the boxes that hide on a timer (no argument): Box_Toast, Box_BusyIndicator,
// Box_SSOLogin's greeting and Box_Downloading schedule it on themselves.
inline constexpr MessageName Hide{"Hide"};
// Named step BottomTabBox schedules on itself (no argument).
inline constexpr MessageName CheckTabBox{"CheckTabBox"};
// std::string, the video's path: MainMenuManager runs it on the full-screen video screen;
// handled by Menu_VideoFullScreen.
inline constexpr MessageName PlayVideo{"PlayVideo"};

// ---- the main screen's buttons (wired and handled by Menu_Main) ----
inline constexpr MessageName onSongs{"onSongs"};
inline constexpr MessageName onPoems{"onPoems"};
inline constexpr MessageName onEnglishSongs{"onEnglishSongs"};
inline constexpr MessageName onAlphabetSongs{"onAlphabetSongs"};
inline constexpr MessageName onAlphabets{"onAlphabets"};
inline constexpr MessageName onProfile{"onProfile"};
inline constexpr MessageName onSettings{"onSettings"};
inline constexpr MessageName onHelp{"onHelp"};
inline constexpr MessageName onMoreGames{"onMoreGames"};
// Also Box_EarnFreeCoins's share button, which it handles itself.
inline constexpr MessageName onShareOnFacebook{"onShareOnFacebook"};

// ---- the grown-ups' gate ----
// int32_t, the key's position: the gate's number keys (wired by the profile designs); handled by
// Box_ParentalGate.
inline constexpr MessageName onDigit{"onDigit"};

// ---- widgets and small behaviours ----
// Named step UI_Button schedules on itself after a click (no argument).
inline constexpr MessageName SetClickable{"SetClickable"};
// Named step UI_ToggleButton schedules on itself after a click (no argument).
inline constexpr MessageName MakeClickable{"MakeClickable"};
// no argument: UI_Image, to its listener once its picture arrived; nothing in the app listens.
inline constexpr MessageName OnImageDownloaded{"OnImageDownloaded"};
// Named step PoolObject schedules on itself when spawned (no argument).
inline constexpr MessageName OnSpawn{"OnSpawn"};
// Named step ParticleController schedules on itself (no argument).
inline constexpr MessageName StopEmitter{"StopEmitter"};

// ---- the 3D touch reader (InputManager3D), to the touched object; nothing requires them ----
// TouchInfo3D: the finger rests on the object.
inline constexpr MessageName HoldOnObject3D{"HoldOnObject3D"};
// TouchInfo3D: a touch began on the object.
inline constexpr MessageName ClickedOnObject3D{"ClickedOnObject3D"};
// no argument: the finger left the object, or its touch ended.
inline constexpr MessageName ExitOnObject3D{"ExitOnObject3D"};

} // namespace AppMessages
