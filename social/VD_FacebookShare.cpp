/*
 * Fills a share record from server data and requests such records. Both SetData overloads let
 * VD_Resource read the data first and then run the same Fill. The two requests add the
 * application's details to their parameters and give the result to the caller's callback or,
 * without one, to the default.
 */
#include "social/VD_FacebookShare.h"

#include "client/VD_Utility.h"

namespace {
// A template, so that VD_JObject and VD_Table share one list of fields.
template <class Json>
void Fill(VD_FacebookShare& share, const Json& data) {
    share.title = VD_Utility::ParseString(data, "title");
    share.description = VD_Utility::ParseString(data, "description");
    share.slug = VD_Utility::ParseString(data, "slug");
    share.image_url = VD_Utility::ParseString(data, "image_url");
    share.url = VD_Utility::ParseString(data, "url");
}

VD_Resource::Callback OrDefault(VD_Resource::Callback callback) {
    // An empty callback is replaced here, so Get is handed one that can be called.
    if (callback) return callback;
    return [](const engine::HttpResult& r) { return VD_Resource::callBackDefault(r); };
}
} // namespace

void VD_FacebookShare::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    Fill(*this, data);
}

void VD_FacebookShare::SetData(const VD_Table& data) {
    VD_Resource::SetData(data);
    Fill(*this, data);
}

void VD_FacebookShare::GetFacebookShares(std::string_view orderField, int32_t order,
                                         int32_t pageIndex, int32_t countPerPage,
                                         Callback callback) {
    // Order and paging values go to the server as given, with no range check here.
    Get("/facebook_shares",
        WithAppDetails({{"order_by", orderField},
                        {"order", order},
                        {"page_index", pageIndex},
                        {"count_per_page", countPerPage}}),
        OrDefault(std::move(callback)));
}

void VD_FacebookShare::GetFacebookShareDetails(std::string_view shareId, Callback callback) {
    Get("/facebook_share", WithAppDetails({{"facebook_share_id", shareId}}),
        OrDefault(std::move(callback)));
}
