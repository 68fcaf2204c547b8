/*
 * Posts analytics events and keeps failed ones for a later attempt. AddAnalytics creates a carrier
 * that holds the caller's callback and a copy of the fields until callBackAnalytics handles the
 * reply. A good reply updates the stored user; a failed request, while a user is signed in, goes
 * to the offline cache as a record built by CacheEntry. InstallOfflineSender registers the
 * function that posts such records again, so it has to run before they can be resent.
 */
#include "social/analytics/VD_AnalyticsEvent.h"

#include "accounts/VD_User.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_OfflineCacheManager.h"
#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"

void VD_AnalyticsEvent::SetData(const VD_JObject& record) {
    VD_Resource::SetData(record);
    user_id = VD_Utility::ParseString(record, "user_id");
    player_id = VD_Utility::ParseString(record, "player_id");
    name = VD_Utility::ParseString(record, "name");
    email = VD_Utility::ParseString(record, "email");
    gender = VD_Utility::ParseString(record, "gender");
    fb_id = VD_Utility::ParseString(record, "fb_id");
    type = VD_Utility::ParseString(record, "type");
    count_right = VD_Utility::ParseInt(record, "count_right");
    count_wrong = VD_Utility::ParseInt(record, "count_wrong");
    total_count = VD_Utility::ParseInt(record, "total_count");
    data = VD_Utility::ParseHashtable(record, "data");
}

void VD_AnalyticsEvent::AddAnalytics(std::string_view eventId, std::string_view type,
                                     const VD_JObject& customData, Callback callback) {
    // Each post has its own carrier, so posts that overlap don't overwrite each other's callback
    // or fields.
    auto carrier = std::make_shared<VD_AnalyticsEvent>();
    carrier->callbackMiddleware = std::move(callback);
    // The custom data travels as JSON text inside the "data" field, not as a nested object.
    // Anything that isn't an object, null included, is sent as "{}".
    Data fields = WithAppDetails(
        {{"event_id", eventId},
         {"type", type},
         {"data", VD_Json::Dump(customData.is_object() ? customData : VD_JObject::object())}});
    VD_ClientUi::Current().HoldAnalyticsPost(type, fields);
    carrier->postedType_ = std::string(type);
    // This has to be a copy made before the Post below, which moves fields away; callBackAnalytics
    // needs the content if the request fails.
    carrier->postedFields_ = fields;
    Post(Path, std::move(fields), CarriedBy(carrier, &VD_AnalyticsEvent::callBackAnalytics));
}

// The reply goes to the caller alone: no carrier has anything to do with it.
void VD_AnalyticsEvent::GetPlayerAnalyticsData(Callback callback) {
    Get(Path, WithAppDetails(), std::move(callback));
}

void VD_AnalyticsEvent::GetAllPlayersAnalyticsData(Callback callback) {
    Get(std::string(Path) + "/all", WithAppDetails(), std::move(callback));
}

int VD_AnalyticsEvent::callBackAnalytics(const engine::HttpResult& result) {
    if (!result.hasError()) {
        int code = -1;
        const VD_JObject user = LoadJData(result.text(), code);
        // The caller's callback runs whatever the status code is, and before the stored user
        // changes, so it still sees the old one. Only a 200 replaces the user, but the refresh
        // event fires for other codes too.
        if (callbackMiddleware) callbackMiddleware(result);
        if (code == 200) VD_Profile::User(VD_Json::Dump(user));
        VD_Events::FireUserRefreshEvent(true);
        return 0;
    }
    if (!VD_User::LoggedIn()) return 0; // signed out: the event is lost
    PlayerProfile::NeedSync(true);
    // Each failed post caches its own event: the app-wide held post may already be a later
    // one, and caching that would lose this event.
    VD_OfflineCacheManager::AddToOfflineCache(
        CacheFile, VD_Json::Dump(CacheEntry(postedType_, postedFields_)));
    return 0;
}

// Leaves out the fields whose names count as secret, so they don't reach the cache file. The
// resend can do without application fields because WithAppDetails adds them again. Input that
// isn't an object gives an empty "data".
VD_JObject VD_AnalyticsEvent::CacheEntry(std::string_view type, const VD_JObject& fields) {
    VD_JObject kept = VD_JObject::object();
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (!VD_Redaction::IsSecretName(it.key())) kept[it.key()] = it.value();
    // The outer "data" holds the posted fields, which have a "data" of their own with the event's
    // custom content. The sender below unpacks one level to get back to event_id, type and data.
    return {{"cache_type", CacheType}, {"type", type}, {"data", kept}};
}

void VD_AnalyticsEvent::InstallOfflineSender() {
    VD_OfflineCacheManager::RegisterSender(
        std::string(CacheType), [](const VD_JObject& record, VD_OfflineCacheManager::Done done) {
            auto cached = record.find("data");
            // Nothing that could be posted again: done with it.
            if (cached == record.end() || !cached->is_object() || !cached->contains("event_id"))
                return done(true);
            // The event's own fields; the application fields are today's.
            Data fields = Data::object();
            for (const char* member : {"event_id", "type", "data"})
                if (auto it = cached->find(member); it != cached->end()) fields[member] = *it;
            // AddAnalytics posts "data" as text, so a record that holds it in another form is
            // converted here. Text is left alone, since dumping it again would wrap it in a second
            // pair of quotes.
            if (fields.contains("data") && !fields["data"].is_string())
                fields["data"] = VD_Json::Dump(fields["data"]);
            Post(Path, WithAppDetails(std::move(fields)),
                 [done = std::move(done)](const engine::HttpResult& result) {
                     // A failed request or a reply without a status leaves -1, so done receives
                     // false; only a 200 reports the record as delivered.
                     int code = -1;
                     if (!result.hasError()) LoadJData(result.text(), code);
                     done(code == 200);
                     return 0;
                 });
        });
}
