#pragma once
// A cross-promotion advert of the application's campaign: texts, store links, pictures and the
// advertised package, with the campaign's requests and the advert's view and click counters.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_Advertisement : public VD_Resource {
public:
    VD_JObject desc_short = VD_JObject::object();
    VD_JObject desc_long = VD_JObject::object();
    VD_JObject store_links = VD_JObject::object();
    VD_JObject images = VD_JObject::object();
    std::string bundle_id;

    VD_Advertisement() = default;
    explicit VD_Advertisement(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // GET "/advertisements/all" for the campaign of the configuration; the reply goes to the
    // callback alone.
    static void LoadAdvertisements(Callback callback);
    // The same request for a given campaign; the reply is cached ("CachedAds") first.
    static void CacheAds(std::string_view campaignId, std::string_view campaignKey,
                         Callback callback);
    static int callbackAdvertisements(const engine::HttpResult& result, const Callback& callback);

    static void IncreaseInterstitialViewCount(std::string_view advertId,
                                              Callback callback = nullptr);
    static void IncreaseInterstitialClickCount(std::string_view advertId,
                                               Callback callback = nullptr);
    // The counters of this advert: the record that counts is the one shown, so the server is told
    // which advert was seen or tapped (a fresh record would have no id to send).
    void IncreaseViewCount(int32_t countToAdd, Callback callback = nullptr) const;
    void IncreaseClickCount(int32_t countToAdd, Callback callback = nullptr) const;

    // The Android store link ("playstore"), "" when absent.
    std::string GetDownloadLink() const;
    // An advert without a store link counts as installed, so it is never offered.
    bool IsInstalled() const;
    std::string IconURL() const;
};
