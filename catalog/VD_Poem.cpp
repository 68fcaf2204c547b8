/*
 * Sends the two requests for poems: the list without the field that asks for bodies, and one poem
 * named by "poem_id".
 */
#include "catalog/VD_Poem.h"

#include "catalog/CatalogRequest.h"

void VD_Poem::GetPoems(const EducationRequest::ListFields& fields, Callback callbackFunction) {
    EducationRequest::List("/education/poems", fields, std::move(callbackFunction));
}

void VD_Poem::GetPoemDetails(std::string_view poem_id, Callback callbackFunction) {
    CatalogRequest::Detail("/education/poem/details", "poem_id", poem_id,
                           std::move(callbackFunction));
}
