#pragma once
// A video group of the server catalog, and its requests.

#include "catalog/VD_CatalogGroup.h"

#include <cstdint>
#include <string_view>

class VD_VideoGroup : public VD_CatalogGroup {
public:
    VD_VideoGroup() = default;
    explicit VD_VideoGroup(const VD_JObject& data) { SetData(data); }

    // GET "/video_groups": a page of the groups.
    static void GetVideoGroups(std::string_view order_by, int32_t order, int32_t page_index,
                               int32_t count_per_page, Callback callbackFunction);
    // GET "/video_group": one group.
    static void GetVideoGroupDetails(std::string_view video_group_id, Callback callbackFunction);
};
