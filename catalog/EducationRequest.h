#pragma once
// The list requests of the school contents: the application fields first, then the search and
// paging fields, as a GET.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string_view>

namespace EducationRequest {

// What a list of school contents is asked for with; callers name the fields they set.
struct ListFields {
    std::string_view search_string;
    std::string_view subject_id;
    std::string_view subject_slug;
    std::string_view order_by = "index";
    int32_t order = 1;
    int32_t page_index = 0;
    int32_t count_per_page = 20;
    // Sent only by the lists that take it (contents, short questions, questions).
    bool is_body_included = true;
};

// The seven fields from "search_string" to "count_per_page".
void List(std::string_view path, const ListFields& fields, VD_Resource::Callback callbackFunction);
// The same and "is_body_included".
void ListWithBodies(std::string_view path, const ListFields& fields,
                    VD_Resource::Callback callbackFunction);

} // namespace EducationRequest
