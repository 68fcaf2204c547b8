#pragma once
// What the song screens ask of the song download manager: whether a song's file is there, the
// box, and the runs that fetch the missing files and answer the screen by message
// ("AudioDownloaded", "AudioFailedToDownload", "AllAudiosDownloaded").

#include "catalog/VD_AudioContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <string>
#include <vector>

namespace song_downloads {

bool HasAudioDownloaded(const std::string& fileName);
int32_t NumOfFilesToDownload(const std::vector<VD_AudioContent>& audioContents);
// Opens the manager's box with its progress bar and status line.
void OpenBox();
// One song (the details screen) and a whole list (the download-all button); each is run as a
// timed sequence of the screen that asks.
engine::Sequence CheckAudio(engine::GameObject* listener, VD_AudioContent audioContent);
engine::Sequence CheckAudios(engine::GameObject* listener,
                             std::vector<VD_AudioContent> audioContents);

} // namespace song_downloads
