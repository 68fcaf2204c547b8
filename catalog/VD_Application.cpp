/*
 * Fills an application record from the server's JSON and answers questions about its titles and
 * store links from the parsed objects. GetApplicationInfo sends the request, and callBackInfo
 * passes a good reply to SetData. SetData also derives the Zawgyi texts that title_mm later reads,
 * so it has to run before the getters have anything to give.
 */
#include "catalog/VD_Application.h"

#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "text/VD_CodeConverter.h"

#include <memory>

namespace {

// Adds a "zawgyi" entry beside "mm" and leaves "mm" itself unchanged. Without an "mm" entry
// nothing is added, so no empty conversion appears.
void AddZawgyi(VD_JObject& texts) {
    if (texts.is_object() && texts.contains("mm"))
        texts["zawgyi"] =
            VD_CodeConverter::ConvertUnicodeToZawgyi(VD_Utility::ParseString(texts, "mm"));
}

} // namespace

void VD_Application::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    app_id = VD_Utility::ParseString(data, "app_id");
    app_key = VD_Utility::ParseString(data, "app_key");
    app_secret = VD_Utility::ParseString(data, "app_secret");
    version = VD_Utility::ParseFloat(data, "version");
    version_ios = VD_Utility::ParseFloat(data, "version_ios");
    bundle_code_android = VD_Utility::ParseInt(data, "bundle_code_android");
    bundle_code_ios = VD_Utility::ParseInt(data, "bundle_code_ios");
    bundle_code_android_int = VD_Utility::ParseInt(data, "bundle_code_android_int");
    title = VD_Utility::ParseHashtable(data, "title");
    store_links = VD_Utility::ParseHashtable(data, "store_links");
    desc_short = VD_Utility::ParseHashtable(data, "desc_short");
    desc_long = VD_Utility::ParseHashtable(data, "desc_long");
    // Has to follow the parsing of bundle_code_android, which it copies.
    bundle_code = bundle_code_android;
    released_date = VD_Utility::ParseDate(data, "released_date");
    updated_at = VD_Utility::ParseDate(data, "updated_at");
    // Runs after the three objects are parsed, since each parse replaces the whole object and
    // would drop the added entry.
    AddZawgyi(title);
    AddZawgyi(desc_short);
    AddZawgyi(desc_long);
}

std::string VD_Application::title_en() const {
    return VD_Utility::ParseString(title, "en");
}

// Depends on the entry AddZawgyi made, not on the server's "mm" text.
std::string VD_Application::title_mm() const {
    return VD_Utility::ParseString(title, "zawgyi");
}

std::string VD_Application::link_appstore() const {
    return VD_Utility::ParseString(store_links, "appstore");
}

std::string VD_Application::link_windows_universal() const {
    return VD_Utility::ParseString(store_links, "windows_universal");
}

std::string VD_Application::link_playstore() const {
    return VD_Utility::ParseString(store_links, "playstore");
}

std::string VD_Application::link_direct_apk() const {
    return VD_Utility::ParseString(store_links, "direct_apk");
}

void VD_Application::GetApplicationInfo(Callback callbackFunction) {
    // With no callback given, a new record is made to receive the reply; shared ownership lets it
    // outlast this static call.
    if (!callbackFunction)
        callbackFunction =
            CarriedBy(std::make_shared<VD_Application>(), &VD_Application::callBackInfo);
    Get("/applications", WithAppDetails(), std::move(callbackFunction));
}

// Returns 0 on every path; success shows only in the changed fields. An error or a code other than
// 200 leaves the record as it was.
int VD_Application::callBackInfo(const engine::HttpResult& result) {
    if (result.hasError()) {
        VD_Redaction::DebugLog(result.error());
        return 0;
    }
    int code = -1;
    VD_JObject message = LoadJData(result.text(), code);
    if (code == 200) SetData(message);
    return 0;
}
