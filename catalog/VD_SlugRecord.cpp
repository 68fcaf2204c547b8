/*
 * Reads a slug record, either in full or by its slug alone.
 */
#include "catalog/VD_SlugRecord.h"

#include "client/VD_Utility.h"

VD_SlugRecord::VD_SlugRecord(const VD_JObject& data, bool bMinimal) {
    // In the minimal case the base's fields keep their defaults. The full case runs this class's
    // SetData, since a virtual call in a constructor does not reach a derived override.
    if (bMinimal)
        slug = VD_Utility::ParseString(data, "slug");
    else
        SetData(data);
}

void VD_SlugRecord::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    slug = VD_Utility::ParseString(data, "slug");
}
