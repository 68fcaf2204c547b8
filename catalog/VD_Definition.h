#pragma once
// A definition: its text is the object "body", kept as its description. Its requests: a page of the
// list, and one by id.

#include "catalog/EducationRequest.h"
#include "catalog/VD_BaseContent.h"

#include <string_view>

class VD_Definition : public VD_BaseContent {
public:
    VD_Definition() = default;
    explicit VD_Definition(const VD_JObject& data) { SetData(data); }

    using VD_BaseContent::SetData;
    // `description` := the object "body", `localised_description` its Myanmar entry.
    void SetData(const VD_JObject& data) override;

    // GET "/education/definitions": the seven list fields (no "is_body_included").
    static void GetDefinitions(const EducationRequest::ListFields& fields,
                               Callback callbackFunction);
    // GET "/education/definition/details" with "definition_id".
    static void GetDefinitionDetails(std::string_view definition_id, Callback callbackFunction);
};
