#pragma once
// A quiz question: its texts, answers, subject and chapter, and its requests. Its own `title` is
// a text beside the base's JSON object of the same name.

#include "catalog/EducationRequest.h"
#include "catalog/VD_Chapter.h"
#include "catalog/VD_Subject.h"
#include "client/VD_Resource.h"

#include <string>
#include <string_view>

class VD_Question : public VD_Resource {
public:
    std::string title;
    std::string answer;
    std::string correct_answer;
    // As the server sends it: the text form of a list is its JSON text.
    std::string possible_answers;
    std::string subject_id;
    std::string chapter_id;
    std::string question_type_id;
    VD_Subject subject; // the slug alone
    VD_Chapter chapter; // the slug alone

    VD_Question() = default;
    explicit VD_Question(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // GET "/education/questions": all eight list fields.
    static void GetQuestions(const EducationRequest::ListFields& fields, Callback callbackFunction);
    // GET "/education/question/details" with "question_id".
    static void GetQuestionDetails(std::string_view question_id, Callback callbackFunction);
};
