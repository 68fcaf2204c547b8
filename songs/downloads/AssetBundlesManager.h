#pragma once
// Where a song's MP3 lives, whether it is there, and the downloads of missing ones, one at a
// time: for the single song a screen opens or for every song of a list. It is a box of its own
// with a progress bar and a status line while a download runs, and reports to the screen that
// asked with named messages ("AudioDownloaded", "AudioFailedToDownload",
// "AllAudiosDownloaded").

#include "catalog/VD_AudioContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/core/Singleton.h"
#include "shell/boxes/HUDBox.h"
#include "shell/widgets/FontSelector.h"
#include "shell/widgets/UI_ProgressBar.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SongDownload;

class AssetBundlesManager : public HUDBox {
    ENGINE_COMPONENT(AssetBundlesManager)
public:
    static AssetBundlesManager* instance() {
        return engine::SceneSingleton<AssetBundlesManager>::instance();
    }

    engine::Ref<UI_ProgressBar> progressBar;
    engine::Ref<FontSelector> txtStatus;
    int32_t curDownloadingVideoIndex = 0;
    engine::Ref<engine::GameObject> listener;
    std::vector<VD_AudioContent> audioContents;

    AssetBundlesManager();
    ~AssetBundlesManager() override;

    // The persistent data folder.
    static std::string GetApplicationPath();
    // folder + "/" + fileName + ".mp3". A name that cannot be a file name (a path separator, a
    // NUL, "." or "..", too long) maps to a safe name inside the folder.
    static std::string GetAudioPath(const std::string& fileName);
    // The file name a song's title is stored under: the title itself whenever it can be one.
    // The title is the one the server sends (Unicode), never its display form.
    static std::string SafeFileName(const std::string& fileName);
    // A song is downloaded when its file is in the folder's manifest with the length it has
    // (see FindSong).
    static bool HasAudioDownloaded(const std::string& fileName);
    // The song's file when it is downloaded, otherwise "".
    static std::string GetFilePath(const VD_AudioContent& audioContent);
    // The file of the song titled `title` (as the server sends it) when it is downloaded,
    // otherwise "". On the way: a file under the older display-form name is moved to the title's
    // own; a file without a manifest entry (from before there was one) is kept and recorded, with
    // `source`, when it reads as whole MP3 frames to its end; a file that fails is removed, so
    // the song is fetched again.
    static std::string FindSong(const std::string& title, const std::string& source);
    static int32_t NumOfFilesToDownload(const std::vector<VD_AudioContent>& audioContents);

    // Opening the box also starts its counter and progress anew.
    void Show() override;
    void Show(bool bInstant) override;

    // The runs, started as sequences of the screen that asks (leaving it ends the run).
    engine::Sequence CheckAudio(engine::GameObject* listener, VD_AudioContent audioContent);
    engine::Sequence CheckAudios(engine::GameObject* listener,
                                 std::vector<VD_AudioContent> audioContents);
    engine::Sequence DownloadAudio(engine::GameObject* listener, std::string url,
                                   std::string fileName);

    // Ends the run in progress: its request is dropped, no file is left under the song's name,
    // no message goes out and the box hides. Screens call it when they are left.
    void Cancel();
    // Whether a download is under way.
    bool IsDownloading() const;

protected:
    // Partial files left for a day are removed when the box starts.
    void Awaked() override;

private:
    engine::Sequence DownloadSong(engine::GameObject* listener, std::string url,
                                  std::string fileName, std::int64_t catalogSize);
    void NewRun();
    void SetStatus(const std::string& fileName);
    void Report(engine::GameObject* to, engine::MessageName message);

    std::weak_ptr<SongDownload> current_;
    uint64_t run_ = 0;     // a new run or a cancel makes the older runs' sequences stand down
    bool allSent_ = false; // "AllAudiosDownloaded" has gone out for this run
};
