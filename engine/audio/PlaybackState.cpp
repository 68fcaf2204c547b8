/*
 * Turns a playback state into a fixed English word; a value outside the enum reads as Stopped.
 */
#include "engine/audio/PlaybackState.h"

namespace engine {

const char* PlaybackStateName(PlaybackState state) {
    switch (state) {
    case PlaybackState::Playing:
        return "Playing";
    case PlaybackState::Paused:
        return "Paused";
    default:
        return "Stopped";
    }
}

} // namespace engine
