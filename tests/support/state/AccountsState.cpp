// The account records' slot to the catalog.
#include "accounts/VD_User.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered =
    testing_support::AddStateReset([] { VD_User::refreshConfigurations = nullptr; });
} // namespace
