// The Facebook layer's sign-in and settings.
#include "social/facebook/FacebookSdk.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered =
    testing_support::AddStateReset([] { FacebookSdk::Reset(); });
} // namespace
