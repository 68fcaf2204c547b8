#pragma once
// The platform's public link of a share record: the page a post on a social network points at.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_Applink : public VD_Resource {
public:
    // The API host, then "/applink/facebook_shares" with the application's id and key, the
    // share id and a random seed (the current UTC time in ticks of 100 ns since 0001-01-01,
    // halved). The key goes in the address because the platform's link page asks for it.
    static std::string GetShareURL(std::string_view shareId);
    // The same at a given seed time, in ticks.
    static std::string GetShareURL(std::string_view shareId, int64_t ticks);
    // Now in ticks.
    static int64_t UtcTicks();
};
