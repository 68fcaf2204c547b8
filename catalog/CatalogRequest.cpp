/*
 * Builds the fields of a catalog request, has VD_Resource::WithAppDetails add the application's,
 * and sends them with VD_Resource::Get. The reply goes to the caller's callback, which is moved
 * along; nothing is kept here between calls.
 */
#include "catalog/CatalogRequest.h"

namespace CatalogRequest {

void List(std::string_view path, std::string_view order_by, int32_t order, int32_t page_index,
          int32_t count_per_page, VD_Resource::Callback callbackFunction) {
    VD_Resource::Get(path,
                     VD_Resource::WithAppDetails({{"order_by", order_by},
                                                  {"order", order},
                                                  {"page_index", page_index},
                                                  {"count_per_page", count_per_page}}),
                     std::move(callbackFunction));
}

void Detail(std::string_view path, std::string_view field, std::string_view id,
            VD_Resource::Callback callbackFunction) {
    VD_Resource::Data fields = VD_Resource::Data::object();
    // The key is known only at run time, so the object is filled by index.
    fields[std::string(field)] = id;
    VD_Resource::Get(path, VD_Resource::WithAppDetails(std::move(fields)),
                     std::move(callbackFunction));
}

} // namespace CatalogRequest
