#pragma once
// The names of the app-wide events on engine::Messenger, with the argument each is sent with.
// The bus keeps a table per argument signature, so sender and listeners must use these types.

#include <string_view>

namespace AppEvents {

// bool, always true: the language changed and was stored; texts and pictures redraw.
inline constexpr std::string_view OnLanguageChanged = "OnLanguageChanged";
// bool (true): the fade screen finished uncovering.
inline constexpr std::string_view LevelLoadedCompletely = "LevelLoadedCompletely";
// bool (true): the busy indicator or the downloading box was sent away with the back key.
inline constexpr std::string_view BusyindicatorHide = "BusyindicatorHide";
// bool (true): new configuration files were parsed and their time stored.
inline constexpr std::string_view OnConfigurationsUpdated = "OnConfigurationsUpdated";
// float, 0 to 1: the music volume, already stored in the profile.
inline constexpr std::string_view OnMusicVolumeChanged = "OnMusicVolumeChanged";
// bool: tab boxes listen; nothing sends it yet.
inline constexpr std::string_view TabButtonChanged = "TabButtonChanged";
// bool: the sound player re-applies the stored music mute.
inline constexpr std::string_view ChangeMusic = "ChangeMusic";
// TouchInfo: a touch started (any), or started over no user-interface object.
inline constexpr std::string_view ClickedOnScreen = "ClickedOnScreen";
inline constexpr std::string_view ClickOnEmptyArea = "ClickOnEmptyArea";
// TouchInfo: a touch ended or was cancelled.
inline constexpr std::string_view CancelledOnScreen = "CancelledOnScreen";
// TouchInfo3D: the 3D reader's touch start and end.
inline constexpr std::string_view ClickedOnScreen3D = "ClickedOnScreen3D";
inline constexpr std::string_view CancelledOnScreen3D = "CancelledOnScreen3D";
// Vector2: the finger's movement since the last frame, in pixels.
inline constexpr std::string_view MovedOnArea3D = "MovedOnArea3D";

// The named handlers the 3D reader asks the touched object for are in AppMessages.h.

} // namespace AppEvents
