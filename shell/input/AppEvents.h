#pragma once
// The names of the app-wide events on engine::Messenger, with the argument each is sent with.
// The bus keeps a table per argument signature, so sender and listeners must use these types.
// The two the layers below send are declared there and only named here.

#include "catalog/CatalogEvents.h"
#include "engine/core/MessageName.h"
#include "text/Localisation.h"

namespace AppEvents {

// bool, always true: the language changed and was stored; texts and pictures redraw.
inline constexpr engine::MessageName OnLanguageChanged = Localisation::LanguageChangedEvent;
// bool (true): the fade screen finished uncovering.
inline constexpr engine::MessageName LevelLoadedCompletely{"LevelLoadedCompletely"};
// bool (true): the busy indicator or the downloading box was sent away with the back key.
inline constexpr engine::MessageName BusyindicatorHide{"BusyindicatorHide"};
// bool (true): new configuration files were parsed and their time stored.
inline constexpr engine::MessageName OnConfigurationsUpdated =
    CatalogEvents::OnConfigurationsUpdated;
// float, 0 to 1: the music volume, already stored in the profile.
inline constexpr engine::MessageName OnMusicVolumeChanged{"OnMusicVolumeChanged"};
// bool: tab boxes listen; nothing sends it yet.
inline constexpr engine::MessageName TabButtonChanged{"TabButtonChanged"};
// bool: the sound player re-applies the stored music mute.
inline constexpr engine::MessageName ChangeMusic{"ChangeMusic"};
// TouchInfo: a touch started (any), or started over no user-interface object.
inline constexpr engine::MessageName ClickedOnScreen{"ClickedOnScreen"};
inline constexpr engine::MessageName ClickOnEmptyArea{"ClickOnEmptyArea"};
// TouchInfo: a touch ended or was cancelled.
inline constexpr engine::MessageName CancelledOnScreen{"CancelledOnScreen"};
// TouchInfo3D: the 3D reader's touch start and end.
inline constexpr engine::MessageName ClickedOnScreen3D{"ClickedOnScreen3D"};
inline constexpr engine::MessageName CancelledOnScreen3D{"CancelledOnScreen3D"};
// Vector2: the finger's movement since the last frame, in pixels.
inline constexpr engine::MessageName MovedOnArea3D{"MovedOnArea3D"};

// The named handlers the 3D reader asks the touched object for are in AppMessages.h.

} // namespace AppEvents
