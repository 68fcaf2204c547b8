/*
 * Sends the two requests for formulas. Records are read by the SetData inherited from the
 * definition, so a formula's "body" ends up in its description.
 */
#include "catalog/VD_Formula.h"

#include "catalog/CatalogRequest.h"

void VD_Formula::GetFormulas(const EducationRequest::ListFields& fields,
                             Callback callbackFunction) {
    EducationRequest::List("/education/formulas", fields, std::move(callbackFunction));
}

void VD_Formula::GetFormulaDetails(std::string_view formula_id, Callback callbackFunction) {
    CatalogRequest::Detail("/education/formula/details", "formula_id", formula_id,
                           std::move(callbackFunction));
}
