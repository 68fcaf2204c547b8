// The traced letters waiting to be sent to the server.
#include "songs/lessons/TracedLetters.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered =
    testing_support::AddStateReset([] { TracedLetters::Reset(); });
} // namespace
