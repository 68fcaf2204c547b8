#pragma once
// A note: its slug, title, description and pictures, and the list of notes.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_Note : public VD_Resource {
public:
    std::string slug;
    VD_JObject images = VD_JObject::object();

    VD_Note() = default;
    explicit VD_Note(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // The JSON text of {"slug", "title", "description"}: the slug and the title and description
    // objects.
    std::string toJson() const;

    // GET "/notes": "order_by", "order", "page_index", "count_per_page".
    static void GetNotes(std::string_view order_by, int32_t order, int32_t page_index,
                         int32_t count_per_page, Callback callbackFunction);
};
