/*
 * Sends the two song group requests, a page of groups or one group by its id, through
 * CatalogRequest, which receives the caller's callback by move; reading the records is left to the
 * base class.
 */
#include "catalog/VD_AudioGroup.h"

#include "catalog/CatalogRequest.h"

void VD_AudioGroup::GetAudioGroups(std::string_view order_by, int32_t order, int32_t page_index,
                                   int32_t count_per_page, Callback callbackFunction) {
    CatalogRequest::List("/audio_groups", order_by, order, page_index, count_per_page,
                         std::move(callbackFunction));
}

void VD_AudioGroup::GetAudioGroupDetails(std::string_view audio_group_id,
                                         Callback callbackFunction) {
    CatalogRequest::Detail("/audio_group", "audio_group_id", audio_group_id,
                           std::move(callbackFunction));
}
