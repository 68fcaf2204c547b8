#pragma once
// A glossary entry: a word, its definition and its usage, and the glossary search.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_Glossary : public VD_Resource {
public:
    std::string word;
    std::string definition;
    std::string usage;

    VD_Glossary() = default;
    explicit VD_Glossary(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // GET "/education/glossaries": "search_string", "order_by", "order", "page_index",
    // "count_per_page".
    static void GetGlossaries(std::string_view search_string, std::string_view order_by,
                              int32_t order, int32_t page_index, int32_t count_per_page,
                              Callback callbackFunction);
};
