// The song player's slot to the downloads.
#include "songs/player/AudioPlayer.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered =
    testing_support::AddStateReset([] { AudioPlayer::GetFilePath = nullptr; });
} // namespace
