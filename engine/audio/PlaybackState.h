#pragma once

namespace engine {

// The state of an MP3 file or stream player.
enum class PlaybackState { Stopped = 0, Playing = 1, Paused = 2 };

const char* PlaybackStateName(PlaybackState state);

} // namespace engine
