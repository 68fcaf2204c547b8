#include "songs/screens/SongDownloads.h"

#include "engine/core/Application.h"

#include <filesystem>

// Until the download manager is part of the build, a song is there exactly when its file is,
// and nothing is fetched: the details screen then streams the song.
namespace song_downloads {

namespace {

std::string AudioPath(const std::string& fileName) {
    // A title that is no plain file name never names a file outside the data folder.
    if (fileName.empty() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string::npos || fileName.find('\0') != std::string::npos)
        return {};
    return engine::Application::persistentDataPath() + "/" + fileName + ".mp3";
}

} // namespace

bool HasAudioDownloaded(const std::string& fileName) {
    const std::string path = AudioPath(fileName);
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int32_t NumOfFilesToDownload(const std::vector<VD_AudioContent>& audioContents) {
    int32_t missing = 0;
    for (const auto& song : audioContents)
        if (!HasAudioDownloaded(song.title)) ++missing;
    return missing;
}

void OpenBox() {}

engine::Sequence CheckAudio(engine::GameObject* listener, VD_AudioContent audioContent) {
    if (listener)
        listener->SendMessage(HasAudioDownloaded(audioContent.title) ? "AudioDownloaded"
                                                                     : "AudioFailedToDownload");
    co_return;
}

engine::Sequence CheckAudios(engine::GameObject* listener,
                             std::vector<VD_AudioContent> audioContents) {
    if (listener && audioContents.size() > 1) listener->SendMessage("AllAudiosDownloaded");
    co_return;
}

} // namespace song_downloads
