#pragma once
// The platform server's analytics events: posted to "/analytics/events" and read back. A post
// that fails for lack of connection while a user is signed in goes to the offline event cache,
// and the sync sends it again.

#include "client/VD_Resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class VD_AnalyticsEvent : public VD_Resource {
public:
    static constexpr std::string_view CacheFile = "event-caches.data";
    static constexpr std::string_view CacheType = "analytics_event";
    static constexpr std::string_view Path = "/analytics/events";

    std::string user_id;
    std::string player_id;
    std::string name;
    std::string email;
    std::string gender;
    std::string fb_id;
    std::string type;
    int32_t count_right = 0;
    int32_t count_wrong = 0;
    int32_t total_count = 0;
    VD_JObject data = VD_JObject::object();

    VD_AnalyticsEvent() = default;
    explicit VD_AnalyticsEvent(const VD_JObject& record) { SetData(record); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& record) override;

    // POST "/analytics/events" with the application fields, event_id, type and the custom data
    // as JSON text; the analytics handler answers.
    static void AddAnalytics(std::string_view eventId, std::string_view type,
                             const VD_JObject& customData, Callback callback);
    static void GetPlayerAnalyticsData(Callback callback);
    static void GetAllPlayersAnalyticsData(Callback callback);

    int callBackAnalytics(const engine::HttpResult& result);

    // The offline sync's sender for "analytics_event" records.
    static void InstallOfflineSender();
    // The cache entry for a failed post: its type and its fields, without the secrets among the
    // application fields (a replay sends fresh ones).
    static VD_JObject CacheEntry(std::string_view type, const VD_JObject& fields);

private:
    // The post this carrier sent.
    std::string postedType_;
    VD_JObject postedFields_;
};
