#pragma once
// What both song screens do about the download manager: leave its run when they are left, and
// take the back key only while no other box is up.

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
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

// A box over the screen that holds the back key takes it itself; the download box lets it
// through, so that leaving the screen ends the download, and notices (a toast, the busy spinner)
// never hold it.
inline bool MayGoBack() {
    engine::World* world = engine::World::Current();
    if (!world) return true;
    for (HUDBox* box : world->FindObjectsOfType<HUDBox>(true))
        if (box->IsShown() && box->HoldsBackKey() && !dynamic_cast<AssetBundlesManager*>(box))
            return false;
    return true;
}

} // namespace SongScreens
