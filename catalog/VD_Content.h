#pragma once
// A general school content. Its requests: a page of the list, and one by id.

#include "catalog/EducationRequest.h"
#include "catalog/VD_BaseContent.h"

#include <string_view>

class VD_Content : public VD_BaseContent {
public:
    VD_Content() = default;
    explicit VD_Content(const VD_JObject& data) { SetData(data); }

    // GET "/education/contents": all eight list fields.
    static void GetContents(const EducationRequest::ListFields& fields, Callback callbackFunction);
    // GET "/education/content/details" with "content_id".
    static void GetContentDetails(std::string_view content_id, Callback callbackFunction);
};
