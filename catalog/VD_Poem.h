#pragma once
// A poem. Its requests: a page of the list, and one by id.

#include "catalog/EducationRequest.h"
#include "catalog/VD_BaseContent.h"

#include <string_view>

class VD_Poem : public VD_BaseContent {
public:
    VD_Poem() = default;
    explicit VD_Poem(const VD_JObject& data) { SetData(data); }

    // GET "/education/poems": the seven list fields (no "is_body_included").
    static void GetPoems(const EducationRequest::ListFields& fields, Callback callbackFunction);
    // GET "/education/poem/details" with "poem_id".
    static void GetPoemDetails(std::string_view poem_id, Callback callbackFunction);
};
