/*
 * Reads the shared fields of a school content from JSON, then settles its titles and bodies into
 * one layout whichever shape arrived. Last it takes the "mm" texts out of the parsed objects, so
 * those objects must be read first.
 */
#include "catalog/VD_BaseContent.h"

#include "catalog/CatalogText.h"
#include "client/VD_Utility.h"

void VD_BaseContent::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    index = VD_Utility::ParseFloat(data, "index");
    slug = VD_Utility::ParseString(data, "slug");
    title = VD_Utility::ParseHashtable(data, "title");
    subtitle = VD_Utility::ParseHashtable(data, "subtitle");
    description = VD_Utility::ParseHashtable(data, "description");
    render_type = VD_Utility::ParseHashtable(data, "render_type");
    images = VD_Utility::ParseHashtable(data, "images");
    videos = VD_Utility::ParseHashtable(data, "videos");
    audios = VD_Utility::ParseHashtable(data, "audios");

    titles = VD_Utility::ParseArray(data, "titles");
    bodies = VD_Utility::ParseArray(data, "bodies");
    // Cleared on each call, so a record read a second time keeps no language arrays from its
    // earlier data.
    titles_en = titles_mm = bodies_en = bodies_mm = VD_JObject::array();
    // No plain titles array means the by-language shape is tried: {"en": ["A"], "mm": ["B"]} gives
    // titles_en and `titles` ["A"], and titles_mm ["B"].
    if (titles.empty()) {
        const VD_JObject titlesByLanguage = VD_Utility::ParseHashtable(data, "titles");
        const VD_JObject bodiesByLanguage = VD_Utility::ParseHashtable(data, "bodies");
        titles_en = VD_Utility::ParseArray(titlesByLanguage, "en");
        titles_mm = VD_Utility::ParseArray(titlesByLanguage, "mm");
        bodies_en = VD_Utility::ParseArray(bodiesByLanguage, "en");
        bodies_mm = VD_Utility::ParseArray(bodiesByLanguage, "mm");
        titles = titles_en;
        bodies = bodies_en;
    }

    localised_title = VD_Utility::ParseString(title, "mm");
    localised_subtitle = VD_Utility::ParseString(subtitle, "mm");
    localised_description = VD_Utility::ParseString(description, "mm");
    // Converts the localised copies only; the `title` and `subtitle` objects keep the server's
    // text.
    CatalogText::ToDisplayForm(localised_title);
    CatalogText::ToDisplayForm(localised_subtitle);
}
