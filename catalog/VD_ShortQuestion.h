#pragma once
// A short question, read as a definition (its answer is the body). Its requests: a page of the
// list, and one by id.

#include "catalog/EducationRequest.h"
#include "catalog/VD_Definition.h"

#include <string_view>

class VD_ShortQuestion : public VD_Definition {
public:
    VD_ShortQuestion() = default;
    explicit VD_ShortQuestion(const VD_JObject& data) { SetData(data); }

    // GET "/education/short_questions": all eight list fields.
    static void GetShortQuestions(const EducationRequest::ListFields& fields,
                                  Callback callbackFunction);
    // GET "/education/short_question/details" with "short_question_id".
    static void GetShortQuestionDetails(std::string_view short_question_id,
                                        Callback callbackFunction);
};
