// The client's HTTP side: the seam to the screen, the event hub, the slots the records fill.
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_Redaction.h"
#include "client/VD_Resource.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered = testing_support::AddStateReset([] {
    VD_ClientUi::Install(nullptr);
    VD_Events::ClearAll();
    VD_Resource::storePlayer = nullptr;
    VD_Redaction::extraSecrets = nullptr;
});
} // namespace
