#pragma once
// A configuration file of the server ("game" and the like): its type, slug and content, and
// the request that fetches one by slug.

#include "client/VD_Resource.h"

#include <string>
#include <string_view>

class VD_Configuration : public VD_Resource {
public:
    std::string type;
    std::string slug;
    VD_Table data = VD_Table::object();

    VD_Configuration() = default;
    explicit VD_Configuration(const VD_Table& data) { SetData(data); }

    using VD_Resource::SetData;
    // "type", "slug" and "data"; the base reads the two dates.
    void SetData(const VD_Table& data) override;

    // GET "/configurations" with "slug"; without a callback, callBackInfo keeps the content.
    static void GetConfiguration(std::string_view slug, Callback callbackFunction);

    // On code 200, the "data" of "message" as JSON text under "Configuration" in the profile.
    int callBackInfo(const engine::HttpResult& result);

protected:
    template <class R>
    static void Fetch(std::string_view path, std::string_view slug, Callback callbackFunction) {
        if (!callbackFunction)
            callbackFunction = CarriedBy<VD_Configuration>(std::make_shared<R>(), &R::callBackInfo);
        Get(path, WithAppDetails({{"slug", slug}}), std::move(callbackFunction));
    }
};
