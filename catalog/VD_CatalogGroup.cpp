/*
 * Reads a group's own three texts after the base has read the same object. Putting the title in
 * display form is a separate step that belongs after SetData, because SetData writes the text as
 * received over it.
 */
#include "catalog/VD_CatalogGroup.h"

#include "catalog/CatalogText.h"
#include "client/VD_Utility.h"

void VD_CatalogGroup::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    title = VD_Utility::ParseString(data, "title");
    description = VD_Utility::ParseString(data, "description");
    slug = VD_Utility::ParseString(data, "slug");
}

void VD_CatalogGroup::ProcessTexts() {
    CatalogText::ToDisplayForm(title);
}
