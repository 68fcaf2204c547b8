/*
 * Sends the requests for video groups: a page of them, or one named by "video_group_id". Reading a
 * group and preparing its title are inherited from the shared group class.
 */
#include "catalog/VD_VideoGroup.h"

#include "catalog/CatalogRequest.h"

void VD_VideoGroup::GetVideoGroups(std::string_view order_by, int32_t order, int32_t page_index,
                                   int32_t count_per_page, Callback callbackFunction) {
    CatalogRequest::List("/video_groups", order_by, order, page_index, count_per_page,
                         std::move(callbackFunction));
}

// The single-group path is the singular "/video_group", while the list uses the plural, so the two
// are easy to mix up when editing.
void VD_VideoGroup::GetVideoGroupDetails(std::string_view video_group_id,
                                         Callback callbackFunction) {
    CatalogRequest::Detail("/video_group", "video_group_id", video_group_id,
                           std::move(callbackFunction));
}
