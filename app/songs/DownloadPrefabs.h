#pragma once
// The designs of the song download box (status line and progress bar), the newer-version
// prompt and the download-in-progress box, in the main screen's style.

#include "app/look/ShellArt.h"
#include "engine/core/GameObject.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "songs/downloads/Box_Download.h"
#include "songs/downloads/Box_Downloading.h"

namespace app {

class DownloadPrefabs {
public:
    static AssetBundlesManager* DownloadBox(engine::GameObject* parent, const ShellArt& art);
    static Box_Download* NewerVersionBox(engine::GameObject* parent, const ShellArt& art);
    static Box_Downloading* DownloadingBox(engine::GameObject* parent, const ShellArt& art);
};

} // namespace app
