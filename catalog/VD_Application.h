#pragma once
// An application of the server's catalog: versions, bundle codes, store links and texts, and
// the request for this application's own record.

#include "client/VD_Resource.h"

#include <cstdint>
#include <optional>
#include <string>

class VD_Application : public VD_Resource {
public:
    std::string app_id;
    std::string app_key;    // secret: never logged
    std::string app_secret; // secret: never logged
    float version = 0;
    float version_ios = 0;
    int32_t bundle_code = 0; // the Android bundle code
    int32_t bundle_code_android = 0;
    int32_t bundle_code_android_int = 0;
    int32_t bundle_code_ios = 0;
    // Texts by language code; an "mm" text also comes as "zawgyi", converted on reading.
    VD_JObject title = VD_JObject::object();
    VD_JObject store_links = VD_JObject::object();
    VD_JObject desc_short = VD_JObject::object();
    VD_JObject desc_long = VD_JObject::object();
    std::optional<DateTime> released_date;

    VD_Application() = default;
    explicit VD_Application(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    std::string title_en() const;
    std::string title_mm() const; // the Zawgyi form
    std::string link_appstore() const;
    std::string link_windows_universal() const;
    std::string link_playstore() const;
    std::string link_direct_apk() const;
    std::string GetDownloadLink() const { return link_playstore(); }

    // GET "/applications"; without a callback, callBackInfo reads the record.
    static void GetApplicationInfo(Callback callbackFunction);
    // On code 200 this record becomes the reply's "message".
    int callBackInfo(const engine::HttpResult& result);
};
