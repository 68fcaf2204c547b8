#pragma once
// The base of the school text contents (contents, definitions, formulas, short questions, essays,
// poems): their texts by language, their titles and bodies in either of the two shapes the
// server sends, and their media objects.

#include "client/VD_Resource.h"

#include <string>

class VD_BaseContent : public VD_Resource {
public:
    float index = 0;
    std::string localised_subtitle;
    std::string slug;
    std::string author;     // not read
    std::string subject_id; // not read
    std::string poem_id;    // not read
    VD_JObject subtitle = VD_JObject::object();
    VD_JObject render_type = VD_JObject::object();
    VD_JObject images = VD_JObject::object();
    VD_JObject videos = VD_JObject::object();
    VD_JObject audios = VD_JObject::object();
    // "titles" and "bodies" as one array each, or as {"en": [...], "mm": [...]}: then the
    // English arrays are also `titles` and `bodies`.
    VD_JObject titles = VD_JObject::array();
    VD_JObject titles_en = VD_JObject::array();
    VD_JObject titles_mm = VD_JObject::array();
    VD_JObject bodies = VD_JObject::array();
    VD_JObject bodies_en = VD_JObject::array();
    VD_JObject bodies_mm = VD_JObject::array();

    VD_BaseContent() = default;
    explicit VD_BaseContent(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    // The localised texts are always the Myanmar entries, whatever the display language; the
    // title and subtitle in display form.
    void SetData(const VD_JObject& data) override;
};
