#pragma once
// A record known by its slug alone, as subjects and chapters ride inside the song and video
// records (which hold empty ones in this application).

#include "client/VD_Resource.h"

#include <string>

class VD_SlugRecord : public VD_Resource {
public:
    std::string slug;

    VD_SlugRecord() = default;
    // `bMinimal` reads the slug alone; otherwise the common fields too.
    VD_SlugRecord(const VD_JObject& data, bool bMinimal);

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;
};
