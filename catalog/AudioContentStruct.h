#pragma once
// A song handed from a song list to the details screen, with its place in that list.

#include "catalog/VD_AudioContent.h"

#include <cstdint>

struct AudioContentStruct {
    VD_AudioContent audioContent;
    int32_t index = 0; // 0-based position in the list it was chosen from
};
