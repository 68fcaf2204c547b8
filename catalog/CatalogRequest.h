#pragma once
// The two request forms every catalog record sends: a page of a list, and one record by id.
// Both carry the application fields first, then their own, as a GET.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string_view>

namespace CatalogRequest {

// "order_by", "order", "page_index", "count_per_page", after the application fields.
void List(std::string_view path, std::string_view order_by, int32_t order, int32_t page_index,
          int32_t count_per_page, VD_Resource::Callback callbackFunction);

// `field` = `id`, after the application fields.
void Detail(std::string_view path, std::string_view field, std::string_view id,
            VD_Resource::Callback callbackFunction);

} // namespace CatalogRequest
