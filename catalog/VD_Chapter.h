#pragma once
// A chapter of a school subject: its slug, and the list of chapters.

#include "catalog/EducationRequest.h"
#include "catalog/VD_SlugRecord.h"

class VD_Chapter : public VD_SlugRecord {
public:
    using VD_SlugRecord::VD_SlugRecord;

    // GET "/education/chapters": the seven list fields (no "is_body_included").
    static void GetChapters(const EducationRequest::ListFields& fields, Callback callbackFunction);
};
