/*
 * Serves the advert list and counts views and clicks on adverts. The list is handed out to a
 * caller that knows the campaign's id and key, while the counting routes turn their parameters
 * into one AdvertStore::Increase call and reply with its result. The handlers keep references to
 * the stores and the settings, so those must outlive the route table.
 */
#include "devserver/Crypto.h"
#include "devserver/routes/Routes.h"

namespace devserver {
namespace {

// An advert id sent as plain text or as the JSON text of an {"$oid": …} object.
std::string AdvertId(const std::string& text) {
    // With exceptions switched off, text that is not JSON gives a discarded value, which is
    // neither object nor string and so falls through to the plain text. {"$oid":"65a"} gives 65a,
    // and so does "65a" in quotes; a bare 123 parses as a number and is returned as the text it
    // came in.
    auto parsed = Json::parse(text, nullptr, false);
    if (parsed.is_object() && parsed.contains("$oid") && parsed["$oid"].is_string())
        return parsed["$oid"];
    if (parsed.is_string()) return parsed;
    return text;
}

} // namespace

void AddAdvertRoutes(RouteTable& routes, DevStore& store, const DevSettings& settings) {
    CatalogStore& catalog = store.Catalog();
    AdvertStore& adverts = store.Adverts();
    routes.Add("GET", "/advertisements/all", Guard::App, [&catalog, &settings](Call& call) {
        // Both mismatches get the same answer, so the reply does not tell which of the two was
        // wrong.
        if (call.Param("campaign_id") != settings.campaignId ||
            !Crypto::ConstantTimeEquals(call.Param("campaign_key"), settings.campaignKey))
            return Fail(403, "Unknown campaign: campaign_id or campaign_key do not match");
        // The first page of up to 1000 adverts, in rising index order.
        return Ok(call, catalog.List("advertisement", "index", true, 0, 1000));
    });
    routes.Add("POST", "/advertisements/increase_interstitial_view_count", Guard::App,
               [&adverts](Call& call) {
                   // The interstitial counters take the id just as it was sent and go up by one
                   // per call.
                   return Ok(call, adverts.Increase(Need(call, "advertisement_id"),
                                                    AdCounter::InterstitialView, 1));
               });
    routes.Add("POST", "/advertisements/increase_interstitial_click_count", Guard::App,
               [&adverts](Call& call) {
                   return Ok(call, adverts.Increase(Need(call, "advertisement_id"),
                                                    AdCounter::InterstitialClick, 1));
               });
    routes.Add("POST", "/advertisements/increase_view_count", Guard::App, [&adverts](Call& call) {
        std::string id = AdvertId(Need(call, "_id"));
        // The range asked for, 1 to 1000, fits an int, so the cast loses nothing.
        int count = int(NeedInteger(call, "count_to_add", 1, 1000));
        return Ok(call, adverts.Increase(id, AdCounter::View, count));
    });
    routes.Add("POST", "/advertisements/increase_click_count", Guard::App,
               [&adverts, &settings](Call& call) {
                   std::string id = AdvertId(Need(call, "_id"));
                   // Clicks name the campaign by campaignMongoId, not by the campaignId that the
                   // list route compares. The test comes before the count is read, so a refused
                   // click changes nothing.
                   if (Need(call, "campaign_id") != settings.campaignMongoId)
                       return Fail(403, "campaign_id is not this application's campaign");
                   int count = int(NeedInteger(call, "count_to_add", 1, 1000));
                   return Ok(call, adverts.Increase(id, AdCounter::Click, count));
               });
}

} // namespace devserver
