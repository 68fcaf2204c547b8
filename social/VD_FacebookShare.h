#pragma once
// A prepared post of the platform (title, description, picture and link) and its two list
// requests.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_FacebookShare : public VD_Resource {
public:
    std::string title;
    std::string description;
    std::string slug;
    std::string image_url;
    std::string url;

    VD_FacebookShare() = default;
    explicit VD_FacebookShare(const VD_JObject& data) { SetData(data); }
    explicit VD_FacebookShare(const VD_Table& data) { SetData(data); }

    void SetData(const VD_JObject& data) override;
    void SetData(const VD_Table& data) override;

    // Without a callback the reply goes to callBackDefault.
    static void GetFacebookShares(std::string_view orderField, int32_t order, int32_t pageIndex,
                                  int32_t countPerPage, Callback callback = nullptr);
    static void GetFacebookShareDetails(std::string_view shareId, Callback callback = nullptr);
};
