#pragma once
// An essay. Its requests: a page of the list, and one by id.

#include "catalog/EducationRequest.h"
#include "catalog/VD_BaseContent.h"

#include <string_view>

class VD_Essay : public VD_BaseContent {
public:
    VD_Essay() = default;
    explicit VD_Essay(const VD_JObject& data) { SetData(data); }

    // GET "/education/essays": the seven list fields (no "is_body_included").
    static void GetEssays(const EducationRequest::ListFields& fields, Callback callbackFunction);
    // GET "/education/essay/details" with "essay_id".
    static void GetEssayDetails(std::string_view essay_id, Callback callbackFunction);
};
