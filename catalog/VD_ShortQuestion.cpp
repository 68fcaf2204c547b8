/*
 * Sends the two requests for short questions. The answer is the record's body, which the inherited
 * SetData moves into the description, and the list goes through ListWithBodies, the call that can
 * ask for bodies.
 */
#include "catalog/VD_ShortQuestion.h"

#include "catalog/CatalogRequest.h"

void VD_ShortQuestion::GetShortQuestions(const EducationRequest::ListFields& fields,
                                         Callback callbackFunction) {
    EducationRequest::ListWithBodies("/education/short_questions", fields,
                                     std::move(callbackFunction));
}

void VD_ShortQuestion::GetShortQuestionDetails(std::string_view short_question_id,
                                               Callback callbackFunction) {
    CatalogRequest::Detail("/education/short_question/details", "short_question_id",
                           short_question_id, std::move(callbackFunction));
}
