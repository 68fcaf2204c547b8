#pragma once
// What a song screen does about its download run when it is left.

#include "engine/core/Behaviour.h"
#include "songs/downloads/AssetBundlesManager.h"

// The screen stays in the scene while hidden, so its run is ended here, and the manager's
// request with it when the run is this screen's: no file half there, no message afterwards.
inline void LeaveDownloads(engine::Behaviour& screen) {
    screen.StopAllSequences();
    AssetBundlesManager* downloads = AssetBundlesManager::instance();
    if (downloads && downloads->listener.get() == screen.gameObject()) downloads->Cancel();
}
