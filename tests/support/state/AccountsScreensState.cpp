// The login screen's slot to the Facebook layer.
#include "accounts/Menu_Login.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered =
    testing_support::AddStateReset([] { Menu_Login::startFacebookLogin = nullptr; });
} // namespace
