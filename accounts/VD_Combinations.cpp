/*
 * Builds the query for two combined server requests and passes each to Get, with the caller's
 * values wrapped by WithAppDetails.
 */
#include "accounts/VD_Combinations.h"

// The callback is moved on to the request, so it must not be used here afterwards.
void VD_Combinations::CheckApplication(int32_t hoursDailyBonus, int32_t hoursHourlyBonus,
                                       int32_t hoursDailyQuest, std::string_view countryCode,
                                       Callback callback) {
    Get("/combination/check_application",
        WithAppDetails({{"hours_difference_daily_bonus", hoursDailyBonus},
                        {"hours_difference_hourly_bonus", hoursHourlyBonus},
                        {"hours_difference_daily_quest", hoursDailyQuest},
                        {"country_code", countryCode}}),
        std::move(callback));
}

void VD_Combinations::GetAllLeaderboards(std::string_view countryCode, Callback callback) {
    Get("/combination/leaderboards", WithAppDetails({{"country_code", countryCode}}),
        std::move(callback));
}
