// The client core's part: the native bridge and its fall-backs, the build's flags.
#include "client/VD_Config.h"
#include "client/VD_NativeWrapper.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered = testing_support::AddStateReset([] {
    VD_NativeWrapper::InstallBridge(nullptr);
    VD_NativeWrapper::Reset();
    VD_NativeWrapper::SetFallbacks({});
    VD_Config::bReleaseVersion = true;
    VD_Config::SecretCodeEncrypted.clear();
});
} // namespace
