#pragma once
// The app-wide event the catalog layer sends on engine::Messenger (the shell's AppEvents.h names
// it for the listeners above).

#include "engine/core/MessageName.h"

namespace CatalogEvents {

// bool (true): ConfigurationsManager parsed new configuration files and stored their time.
inline constexpr engine::MessageName OnConfigurationsUpdated{"OnConfigurationsUpdated"};

} // namespace CatalogEvents
