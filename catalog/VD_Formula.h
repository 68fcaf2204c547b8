#pragma once
// A formula, read as a definition. Its requests: a page of the list, and one by id.

#include "catalog/EducationRequest.h"
#include "catalog/VD_Definition.h"

#include <string_view>

class VD_Formula : public VD_Definition {
public:
    VD_Formula() = default;
    explicit VD_Formula(const VD_JObject& data) { SetData(data); }

    // GET "/education/formulas": the seven list fields (no "is_body_included").
    static void GetFormulas(const EducationRequest::ListFields& fields, Callback callbackFunction);
    // GET "/education/formula/details" with "formula_id".
    static void GetFormulaDetails(std::string_view formula_id, Callback callbackFunction);
};
