/*
 * Sends the two requests for essays: the list through plain List, so without the field that asks
 * for bodies, and one essay named by "essay_id".
 */
#include "catalog/VD_Essay.h"

#include "catalog/CatalogRequest.h"

void VD_Essay::GetEssays(const EducationRequest::ListFields& fields, Callback callbackFunction) {
    EducationRequest::List("/education/essays", fields, std::move(callbackFunction));
}

void VD_Essay::GetEssayDetails(std::string_view essay_id, Callback callbackFunction) {
    CatalogRequest::Detail("/education/essay/details", "essay_id", essay_id,
                           std::move(callbackFunction));
}
