/*
 * Reads a glossary entry and sends the glossary search. The reply goes to the caller's callback,
 * which has to build the entries itself.
 */
#include "catalog/VD_Glossary.h"

#include "client/VD_Utility.h"

void VD_Glossary::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    word = VD_Utility::ParseString(data, "word");
    definition = VD_Utility::ParseString(data, "definition");
    usage = VD_Utility::ParseString(data, "usage");
}

void VD_Glossary::GetGlossaries(std::string_view search_string, std::string_view order_by,
                                int32_t order, int32_t page_index, int32_t count_per_page,
                                Callback callbackFunction) {
    // Builds its fields here because the search text comes on top of the four paging fields, and
    // the shared catalog list call has no parameter for it.
    Get("/education/glossaries",
        WithAppDetails({{"search_string", search_string},
                        {"order_by", order_by},
                        {"order", order},
                        {"page_index", page_index},
                        {"count_per_page", count_per_page}}),
        std::move(callbackFunction));
}
