#include "catalog/VD_Configuration.h"

#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "profile/VD_Profile.h"

void VD_Configuration::SetData(const VD_Table& data) {
    VD_Resource::SetData(data);
    type = VD_Utility::ParseString(data, "type");
    slug = VD_Utility::ParseString(data, "slug");
    // The parameter hides the member of the same name, so `this->` is needed to reach the field.
    this->data = VD_Utility::ParseHashtable(data, "data");
}

void VD_Configuration::GetConfiguration(std::string_view slug, Callback callbackFunction) {
    Fetch<VD_Configuration>("/configurations", slug, std::move(callbackFunction));
}

int VD_Configuration::callBackInfo(const engine::HttpResult& result) {
    if (result.hasError()) {
        VD_Redaction::DebugLog(result.error());
        return 0;
    }
    int code = -1;
    VD_Table message = LoadData(result.text(), code);
    if (code == 200)
        VD_Profile::Configuration(VD_Json::Dump(VD_Utility::ParseHashtable(message, "data")));
    return 0;
}
