#pragma once
// The song screen's view on its own, for demos (the program's --play-song): the title, the
// karaoke lines with their countdown, the transport buttons, the position slider and the times,
// playing one MP3 file with its lyrics.

#include "app/look/ShellArt.h"
#include "engine/core/Ref.h"
#include "songs/lyrics/LyricsReader.h"
#include "songs/player/AudioPlayer.h"

#include <string>

namespace app {

class SongDemo {
public:
    // Builds the screen into the current world and starts the song; `lyrics` is the lyrics text
    // (the timed format), `title` the song's title.
    static SongDemo Build(const ShellArt& art, const std::string& songFile,
                          const std::string& lyrics, const std::string& title);

    engine::Ref<LyricsReader> reader;
    engine::Ref<AudioPlayer> player;
};

} // namespace app
