#pragma once
// The app-wide catalog lists, in the server's order: the one copy the configuration manager
// fills and the shell's GlobalVariables shows under the same names. Frame thread only.

#include "catalog/VD_AudioContent.h"
#include "catalog/VD_AudioGroup.h"

#include <vector>

struct CatalogLists {
    static inline std::vector<VD_AudioGroup> audioGroups;
    static inline std::vector<VD_AudioContent> audioContents;
};
