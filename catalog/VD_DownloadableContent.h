#pragma once
// A downloadable content package, and its requests: the packages of a type, the signed-in
// player's collection, and adding to and removing from that collection. Its own `description`
// is a text beside the base's JSON object of the same name.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_DownloadableContent : public VD_Resource {
public:
    std::string content_id;
    std::string file_name;
    std::string type;
    std::string secondary_type;
    std::string slug;
    std::string description;
    std::string link;
    std::string extension;
    // The "android" entry of `content_urls`.
    std::string content_url;
    int32_t version = 0;
    VD_JObject images = VD_JObject::object();
    VD_JObject content_urls = VD_JObject::object();

    VD_DownloadableContent() = default;
    explicit VD_DownloadableContent(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // GET "/v1.1/downloadable_contents": the packages of `type`.
    static void GetContents(std::string_view type, std::string_view order_by, int32_t order,
                            int32_t page_index, int32_t count_per_page, Callback callbackFunction);
    // GET "/player/downloadable_contents": the signed-in player's collection.
    static void MyContents(std::string_view type, std::string_view order_by, int32_t order,
                           int32_t page_index, int32_t count_per_page, Callback callbackFunction);
    // POST "/player/downloadable_contents".
    static void AddToCollection(std::string_view downloadable_content_id,
                                Callback callbackFunction);
    // POST "/player/downloadable_content/remove".
    static void RemoveFromCollection(std::string_view downloadable_content_id,
                                     Callback callbackFunction);
};
