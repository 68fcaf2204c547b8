/*
 * Reads a package record and sends the four requests about packages. The two lists share one set
 * of fields, built by TypePage, and the two changes to the player's collection share another,
 * built by OnePackage. Each request method therefore differs from its partner by its path alone.
 * Replies go to the caller's callback; nothing here updates a package object after a change to the
 * collection.
 */
#include "catalog/VD_DownloadableContent.h"

#include "client/VD_Utility.h"

namespace {

// Builds the five fields that both lists send, so a change here alters the catalog list and the
// player's list together. The order and page numbers go out just as the caller gave them.
VD_Resource::Data TypePage(std::string_view type, std::string_view order_by, int32_t order,
                           int32_t page_index, int32_t count_per_page) {
    return VD_Resource::WithAppDetails({{"type", type},
                                        {"order_by", order_by},
                                        {"order", order},
                                        {"page_index", page_index},
                                        {"count_per_page", count_per_page}});
}

// The package to add or remove is named by this one field, next to the application details that
// WithAppDetails puts in.
VD_Resource::Data OnePackage(std::string_view downloadable_content_id) {
    return VD_Resource::WithAppDetails({{"downloadable_content_id", downloadable_content_id}});
}

} // namespace

void VD_DownloadableContent::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    content_id = VD_Utility::ParseString(data, "content_id");
    file_name = VD_Utility::ParseString(data, "file_name");
    type = VD_Utility::ParseString(data, "type");
    secondary_type = VD_Utility::ParseString(data, "secondary_type");
    slug = VD_Utility::ParseString(data, "slug");
    description = VD_Utility::ParseString(data, "description");
    link = VD_Utility::ParseString(data, "link");
    extension = VD_Utility::ParseString(data, "extension");
    // The one field read as a number; the others are texts or objects.
    version = VD_Utility::ParseInt(data, "version");
    images = VD_Utility::ParseHashtable(data, "images");
    content_urls = VD_Utility::ParseHashtable(data, "content_urls");
    // Taken from the object read on the line above, so it must stay below it. With "content_urls"
    // of {"android": "a", "other": "b"}, this becomes "a", and "b" stays reachable only through
    // `content_urls`.
    content_url = VD_Utility::ParseString(content_urls, "android");
}

void VD_DownloadableContent::GetContents(std::string_view type, std::string_view order_by,
                                         int32_t order, int32_t page_index, int32_t count_per_page,
                                         Callback callbackFunction) {
    // This path carries a version prefix, which the three player paths do not have.
    Get("/v1.1/downloadable_contents", TypePage(type, order_by, order, page_index, count_per_page),
        std::move(callbackFunction));
}

void VD_DownloadableContent::MyContents(std::string_view type, std::string_view order_by,
                                        int32_t order, int32_t page_index, int32_t count_per_page,
                                        Callback callbackFunction) {
    Get("/player/downloadable_contents",
        TypePage(type, order_by, order, page_index, count_per_page), std::move(callbackFunction));
}

void VD_DownloadableContent::AddToCollection(std::string_view downloadable_content_id,
                                             Callback callbackFunction) {
    // The path is the same as the one MyContents reads; the server tells listing from adding by
    // GET or POST.
    Post("/player/downloadable_contents", OnePackage(downloadable_content_id),
         std::move(callbackFunction));
}

void VD_DownloadableContent::RemoveFromCollection(std::string_view downloadable_content_id,
                                                  Callback callbackFunction) {
    // Removal is also a POST, so it needs a path of its own to be told apart from adding.
    Post("/player/downloadable_content/remove", OnePackage(downloadable_content_id),
         std::move(callbackFunction));
}
