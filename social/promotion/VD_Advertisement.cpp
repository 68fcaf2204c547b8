/*
 * Fetches a campaign's adverts, turns each record into texts, links and pictures, and reports
 * views and clicks back to the server. Both list requests go through one helper: one hands the
 * reply straight to the caller, the other first stores a filtered list in the profile. SetData
 * fills the fields that the link, icon and installed checks read later, so it has to run before
 * them. The counters are posts whose replies matter only to a caller that passes a callback.
 */
#include "social/promotion/VD_Advertisement.h"

#include "client/VD_Config.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_Utility.h"
#include "profile/VD_Profile.h"

namespace {

// A counter's answer is not waited for: a missing callback does nothing with it.
VD_Resource::Callback OrNothing(VD_Resource::Callback callback) {
    // The default null callback becomes a function returning 0, so a request always carries
    // something callable.
    if (callback) return callback;
    return [](const engine::HttpResult&) { return 0; };
}

CampaignConfig Campaign() {
    // Without a configuration the campaign is a default-constructed one, so callers need no null
    // check.
    VD_Config* config = VD_Config::instance();
    return config ? config->campaignConfig : CampaignConfig{};
}

void RequestAdvertisements(std::string_view campaignId, std::string_view campaignKey,
                           VD_Resource::Callback callback) {
    VD_Resource::Get(
        "/advertisements/all",
        VD_Resource::WithAppDetails({{"campaign_id", campaignId}, {"campaign_key", campaignKey}}),
        std::move(callback));
}

} // namespace

void VD_Advertisement::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    desc_short = VD_Utility::ParseHashtable(data, "desc_short");
    desc_long = VD_Utility::ParseHashtable(data, "desc_long");
    store_links = VD_Utility::ParseHashtable(data, "store_links");
    images = VD_Utility::ParseHashtable(data, "images");
    // desc_short must already be parsed at this point, because the localised description below is
    // looked up in it.
    bundle_id = VD_Utility::ParseString(data, "bundle_id");
    // The short description in the record's language, in display form whatever the language.
    localised_description = ShapeForDisplay(VD_Utility::ParseString(desc_short, languageCode));
}

void VD_Advertisement::LoadAdvertisements(Callback callback) {
    const CampaignConfig campaign = Campaign();
    RequestAdvertisements(campaign.ID, campaign.Key, std::move(callback));
}

void VD_Advertisement::CacheAds(std::string_view campaignId, std::string_view campaignKey,
                                Callback callback) {
    RequestAdvertisements(campaignId, campaignKey,
                          [callback = std::move(callback)](const engine::HttpResult& result) {
                              return callbackAdvertisements(result, callback);
                          });
}

int VD_Advertisement::callbackAdvertisements(const engine::HttpResult& result,
                                             const Callback& callback) {
    if (!result.hasError()) {
        // Starts at -1 so that a reply which yields no code is not taken for a 200.
        int code = -1;
        VD_JObject list = LoadJDataArray(result.text(), code);
        if (code == 200 && list.is_array()) {
            VD_Config* config = VD_Config::instance();
            const std::string ownBundle = config ? config->BundleID : "";
            VD_JObject kept = VD_JObject::array();
            for (const VD_JObject& element : list) {
                const std::string bundle = VD_Utility::ParseString(element, "bundle_id");
                // Leaves out the running app itself as well as installed ones; for example, of
                // three adverts where one is this app and one is installed, one is kept.
                if (bundle != ownBundle && !VD_NativeWrapper::IsAppInstalled(bundle))
                    kept.push_back(element);
            }
            // Reached only with a 200 and an array, so a failed reply leaves the earlier cache as
            // it was. When every advert is filtered out, an empty array replaces it.
            VD_Profile::CachedAds(VD_Json::Dump(kept));
        }
    }
    // Runs after the cache is written, and on failures too. It gets the server's whole reply, not
    // the filtered list.
    if (callback) callback(result);
    return 0;
}

void VD_Advertisement::IncreaseInterstitialViewCount(std::string_view advertId, Callback callback) {
    Post("/advertisements/increase_interstitial_view_count",
         WithAppDetails({{"advertisement_id", advertId}}), OrNothing(std::move(callback)));
}

void VD_Advertisement::IncreaseInterstitialClickCount(std::string_view advertId,
                                                      Callback callback) {
    Post("/advertisements/increase_interstitial_click_count",
         WithAppDetails({{"advertisement_id", advertId}}), OrNothing(std::move(callback)));
}

void VD_Advertisement::IncreaseViewCount(int32_t countToAdd, Callback callback) const {
    Post("/advertisements/increase_view_count",
         WithAppDetails({{"_id", ID()}, {"count_to_add", countToAdd}}),
         OrNothing(std::move(callback)));
}

void VD_Advertisement::IncreaseClickCount(int32_t countToAdd, Callback callback) const {
    // An advert without an id sends an empty object. The campaign is named by its MongoID here,
    // whereas the list request sends its ID.
    Post("/advertisements/increase_click_count",
         WithAppDetails({{"_id", _id.value_or(VD_JObject::object())},
                         {"campaign_id", Campaign().MongoID},
                         {"count_to_add", countToAdd}}),
         OrNothing(std::move(callback)));
}

std::string VD_Advertisement::GetDownloadLink() const {
    return VD_Utility::ParseString(store_links, "playstore");
}

bool VD_Advertisement::IsInstalled() const {
    if (GetDownloadLink().empty()) return true;
    // The running app is installed, though off Android the bridge answers "no" to every package.
    VD_Config* config = VD_Config::instance();
    // The empty check keeps an advert with no package from matching a configuration whose BundleID
    // is also empty.
    if (config && !bundle_id.empty() && bundle_id == config->BundleID) return true;
    return VD_NativeWrapper::IsAppInstalled(bundle_id);
}

std::string VD_Advertisement::IconURL() const {
    return VD_Utility::ParseString(images, "icon_url_300");
}
