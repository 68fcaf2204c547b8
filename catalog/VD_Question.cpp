/*
 * Reads a quiz question with its nested subject and chapter, and sends the requests for questions.
 * The list goes through ListWithBodies, and one question is named by "question_id".
 */
#include "catalog/VD_Question.h"

#include "catalog/CatalogRequest.h"
#include "client/VD_Utility.h"

void VD_Question::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    // Fills this class's own text, which hides the base's object of the same name; that one is
    // still reachable as `VD_Resource::title`.
    title = VD_Utility::ParseString(data, "title");
    answer = VD_Utility::ParseString(data, "answer");
    correct_answer = VD_Utility::ParseString(data, "correct_answer");
    possible_answers = VD_Utility::ParseString(data, "possible_answers");
    subject_id = VD_Utility::ParseString(data, "subject_id");
    chapter_id = VD_Utility::ParseString(data, "chapter_id");
    question_type_id = VD_Utility::ParseString(data, "question_type_id");
    // Passing true picks the minimal reading, so the nested record gets its slug and nothing else.
    // Its id is not lost: it is kept separately in `subject_id`, as the chapter's is in
    // `chapter_id`.
    subject = VD_Subject(VD_Utility::ParseHashtable(data, "subject"), true);
    chapter = VD_Chapter(VD_Utility::ParseHashtable(data, "chapter"), true);
}

void VD_Question::GetQuestions(const EducationRequest::ListFields& fields,
                               Callback callbackFunction) {
    EducationRequest::ListWithBodies("/education/questions", fields, std::move(callbackFunction));
}

void VD_Question::GetQuestionDetails(std::string_view question_id, Callback callbackFunction) {
    CatalogRequest::Detail("/education/question/details", "question_id", question_id,
                           std::move(callbackFunction));
}
