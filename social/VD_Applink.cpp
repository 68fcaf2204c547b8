#include "social/VD_Applink.h"

#include "client/VD_Config.h"

#include <chrono>

int64_t VD_Applink::UtcTicks() {
    // 0001-01-01 to 1970-01-01 in ticks of 100 ns.
    constexpr int64_t epoch = 621355968000000000;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return epoch + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
}

std::string VD_Applink::GetShareURL(std::string_view shareId) {
    return GetShareURL(shareId, UtcTicks());
}

std::string VD_Applink::GetShareURL(std::string_view shareId, int64_t ticks) {
    return VD_Config::Host() + "/applink/facebook_shares?app_id=" + AppID() +
           "&app_key=" + AppKey() + "&facebook_share_id=" + std::string(shareId) +
           "&random_seed=" + std::to_string(ticks / 2);
}
