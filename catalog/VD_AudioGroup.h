#pragma once
// A song group (songs, poems, alphabet songs...) of the server catalog, and its requests.

#include "catalog/VD_CatalogGroup.h"

#include <cstdint>
#include <string_view>

class VD_AudioGroup : public VD_CatalogGroup {
public:
    VD_AudioGroup() = default;
    explicit VD_AudioGroup(const VD_JObject& data) { SetData(data); }

    // GET "/audio_groups": a page of the groups; "message" is an array of group objects.
    static void GetAudioGroups(std::string_view order_by, int32_t order, int32_t page_index,
                               int32_t count_per_page, Callback callbackFunction);
    // GET "/audio_group": one group; "message" is the group object.
    static void GetAudioGroupDetails(std::string_view audio_group_id, Callback callbackFunction);
};
