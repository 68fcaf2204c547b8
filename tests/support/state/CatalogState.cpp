// The catalog's lists, which the shell's app-wide values name.
#include "catalog/CatalogLists.h"
#include "tests/support/state/StateReset.h"

namespace {
[[maybe_unused]] const bool registered = testing_support::AddStateReset([] {
    CatalogLists::audioGroups.clear();
    CatalogLists::audioContents.clear();
});
} // namespace
