// The localisation's slot to the device.
#include "tests/support/state/StateReset.h"
#include "text/Localisation.h"

namespace {
[[maybe_unused]] const bool registered =
    testing_support::AddStateReset([] { Localisation::networkCountry = nullptr; });
} // namespace
