/*
 * Reads a definition whose text sits in "body", and sends the requests for definitions. Types
 * derived from this one, such as formulas, get the same reading of the body through SetData.
 */
#include "catalog/VD_Definition.h"

#include "catalog/CatalogRequest.h"
#include "client/VD_Utility.h"

void VD_Definition::SetData(const VD_JObject& data) {
    VD_BaseContent::SetData(data);
    // Comes after the base call, so the body replaces whatever the base has put in the
    // description.
    description = VD_Utility::ParseHashtable(data, "body");
    // Reads from the object stored just above, so the order matters: a body of {"mm": "x"} gives
    // "x".
    localised_description = VD_Utility::ParseString(description, "mm");
}

void VD_Definition::GetDefinitions(const EducationRequest::ListFields& fields,
                                   Callback callbackFunction) {
    EducationRequest::List("/education/definitions", fields, std::move(callbackFunction));
}

void VD_Definition::GetDefinitionDetails(std::string_view definition_id,
                                         Callback callbackFunction) {
    CatalogRequest::Detail("/education/definition/details", "definition_id", definition_id,
                           std::move(callbackFunction));
}
