/*
 * Sends the two requests for school contents. The list goes through ListWithBodies, unlike the
 * lists that use plain List, and a single record is named by its "content_id" field.
 */
#include "catalog/VD_Content.h"

#include "catalog/CatalogRequest.h"

void VD_Content::GetContents(const EducationRequest::ListFields& fields,
                             Callback callbackFunction) {
    EducationRequest::ListWithBodies("/education/contents", fields, std::move(callbackFunction));
}

void VD_Content::GetContentDetails(std::string_view content_id, Callback callbackFunction) {
    CatalogRequest::Detail("/education/content/details", "content_id", content_id,
                           std::move(callbackFunction));
}
