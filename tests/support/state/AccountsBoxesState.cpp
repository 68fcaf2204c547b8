// The profile box's slot to the phone verification.
#include "accounts/Box_MyProfileExtended.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered =
    testing_support::AddStateReset([] { Box_MyProfileExtended::startPhoneVerification = nullptr; });
} // namespace
