#pragma once
// Combined status requests of the platform; their replies go to the caller alone.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string_view>

class VD_Combinations : public VD_Resource {
public:
    static void CheckApplication(int32_t hoursDailyBonus, int32_t hoursHourlyBonus,
                                 int32_t hoursDailyQuest, std::string_view countryCode,
                                 Callback callback);
    static void GetAllLeaderboards(std::string_view countryCode, Callback callback);
};
