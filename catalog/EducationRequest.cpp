/*
 * Turns a set of list fields into a GET with the application details added. Both entry points
 * build the same seven-field object and leave the sending and the reply to VD_Resource; one of
 * them adds a further field first.
 */
#include "catalog/EducationRequest.h"

namespace EducationRequest {
namespace {

VD_Resource::Data SevenFields(const ListFields& fields) {
    return {{"search_string", fields.search_string},
            {"subject_id", fields.subject_id},
            {"subject_slug", fields.subject_slug},
            {"order_by", fields.order_by},
            {"order", fields.order},
            {"page_index", fields.page_index},
            {"count_per_page", fields.count_per_page}};
}

} // namespace

void List(std::string_view path, const ListFields& fields, VD_Resource::Callback callbackFunction) {
    VD_Resource::Get(path, VD_Resource::WithAppDetails(SevenFields(fields)),
                     std::move(callbackFunction));
}

void ListWithBodies(std::string_view path, const ListFields& fields,
                    VD_Resource::Callback callbackFunction) {
    // `own` is a named, non-const object so that it can take the eighth field and then be moved
    // into WithAppDetails.
    VD_Resource::Data own = SevenFields(fields);
    // A text, not a number or a JSON boolean: the server compares it with "true".
    own["is_body_included"] = fields.is_body_included ? "true" : "false";
    VD_Resource::Get(path, VD_Resource::WithAppDetails(std::move(own)),
                     std::move(callbackFunction));
}

} // namespace EducationRequest
