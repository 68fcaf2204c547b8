#include "social/VD_Applink.h"

#include "client/VD_Config.h"
#include "client/VD_Connector.h"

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

namespace {
// A value that holds "&" or "=" must not add or change a field of the link.
std::string Value(std::string_view text) {
    return VD_Connector::EscapeUri(text, "&=?#+");
}
} // namespace

std::string VD_Applink::GetShareURL(std::string_view shareId, int64_t ticks) {
    return VD_Config::Host() + "/applink/facebook_shares?app_id=" + Value(AppID()) +
           "&app_key=" + Value(AppKey()) + "&facebook_share_id=" + Value(shareId) +
           "&random_seed=" + std::to_string(ticks / 2);
}
