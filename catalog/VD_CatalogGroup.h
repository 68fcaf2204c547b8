#pragma once
// What a song group and a video group share: a title, a description and a slug, as texts.
// These texts sit beside the base's JSON objects of the same names (`VD_Resource::title` and
// `::description`, from which the base makes the localised texts).

#include "client/VD_Resource.h"

#include <string>

class VD_CatalogGroup : public VD_Resource {
public:
    std::string title;
    std::string description;
    std::string slug;

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // `title` in display form.
    void ProcessTexts();
};
