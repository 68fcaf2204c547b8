#pragma once
// What both song screens do about the download manager: leave its run when they are left, and
// take the back key only while no other box is up.

#include "engine/core/Behaviour.h"
#include "shell/boxes/HUDBox.h"
#include "songs/downloads/AssetBundlesManager.h"

namespace SongScreens {

// The screen stays in the scene while hidden, so its run is ended here, and the manager's
// request with it when the run is this screen's: no file half there, no message afterwards.
inline void LeaveDownloads(engine::Behaviour& screen) {
    screen.StopAllSequences();
    AssetBundlesManager* downloads = AssetBundlesManager::instance();
    if (downloads && downloads->listener.get() == screen.gameObject()) downloads->Cancel();
}

// A box over the screen that holds the back key takes it itself, as on every screen; the
// download box lets it through, so that leaving the screen ends the download.
inline bool MayGoBack() {
    return !HUDBox::BackKeyTaken(AssetBundlesManager::instance());
}

} // namespace SongScreens
