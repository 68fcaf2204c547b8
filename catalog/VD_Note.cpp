#include "catalog/VD_Note.h"

#include "catalog/CatalogRequest.h"
#include "client/VD_Utility.h"

void VD_Note::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    slug = VD_Utility::ParseString(data, "slug");
    images = VD_Utility::ParseHashtable(data, "images");
}

std::string VD_Note::toJson() const {
    VD_JObject note = VD_JObject::object();
    note["slug"] = slug;
    note["title"] = title;
    note["description"] = description;
    return VD_Json::Dump(note);
}

void VD_Note::GetNotes(std::string_view order_by, int32_t order, int32_t page_index,
                       int32_t count_per_page, Callback callbackFunction) {
    CatalogRequest::List("/notes", order_by, order, page_index, count_per_page,
                         std::move(callbackFunction));
}
