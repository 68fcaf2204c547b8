/*
 * Sends the chapter list request through the shared education list helper, handing the callback on
 * by move.
 */
#include "catalog/VD_Chapter.h"

void VD_Chapter::GetChapters(const EducationRequest::ListFields& fields,
                             Callback callbackFunction) {
    EducationRequest::List("/education/chapters", fields, std::move(callbackFunction));
}
