#include "client/VD_Resource.h"

#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Events.h"
#include "client/VD_FailureText.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "text/Quorin.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cmath>

namespace {

// Unpadded, as signed tokens require: three bytes give four characters, a last single byte two and
// a last pair three. The single byte "{" (0x7B) gives the indexes 30 and 48, so "ew".
std::string base64Url(std::string_view bytes) {
    static constexpr char table[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep a byte of 0x80 or more from being sign-extended over its neighbours'
        // bits.
        uint32_t n =
            (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += table[(n >> 6) & 63];
        out += table[n & 63];
    }
    if (i + 1 == bytes.size()) {
        uint32_t n = uint8_t(bytes[i]) << 16;
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
    } else if (i + 2 == bytes.size()) {
        uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += table[(n >> 6) & 63];
    }
    return out;
}

// The Android side's version code, truncated toward zero into 32 bits.
int32_t bundleCode() {
    double v = VD_NativeWrapper::GetCurAppBundleVersion();
    // Converting a double outside the range of int32_t is undefined, so such values, NaN and the
    // infinities give 0. The lower limit is one below the smallest int32_t because -2147483648.5
    // still truncates to a value that fits.
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return 0;
    return static_cast<int32_t>(std::trunc(v));
}

// Ticks of 100 ns since the start of year 1 (UTC).
int64_t ticksNow() {
    // The system clock counts from 1970; this constant moves the count to year 1.
    constexpr int64_t unixEpochTicks = 621355968000000000LL;
    auto since =
        std::chrono::duration_cast<TimeSpan>(std::chrono::system_clock::now().time_since_epoch());
    return unixEpochTicks + since.count();
}

// Calling an empty std::function throws, so the connector is given the default handler in place of
// one.
VD_Connector::Callback orDefault(VD_Connector::Callback cb) {
    if (cb) return cb;
    return [](const engine::HttpResult& r) { return VD_Resource::callBackDefault(r); };
}

// A reply that is no JSON object at all (a proxy's error page, a body cut short) reads as a
// refusal like any other; this one line says why, with how the reply began.
void logUnreadable(std::string_view text) {
    constexpr size_t kShown = 120;
    // Secrets come out before the cut, so that none can show in part.
    std::string shown = VD_Redaction::Redact(text.substr(0, 64 * 1024));
    const bool cut = shown.size() > kShown;
    if (cut) {
        // Steps back over UTF-8 continuation bytes so that the cut never splits a character. With
        // a three-byte character at bytes 119 to 121, end goes from 120 to 119 and the whole
        // character is left out.
        size_t end = kShown;
        while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
        shown.resize(end);
    }
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20) c = ' '; // one line
    engine::Log::Warning("Unreadable reply (" + std::to_string(text.size()) +
                         " bytes, not a JSON object): " + shown + (cut ? "..." : ""));
}

template <class J>
std::optional<J> envelope(std::string_view text, int& statusCode) {
    statusCode = -1;
    std::optional<J> root;
    if constexpr (std::is_same_v<J, VD_JObject>)
        root = VD_Json::ParseObjectModel(text);
    else
        root = VD_Json::ParseTable(text);
    if (!root || !root->is_object()) {
        logUnreadable(text);
        return std::nullopt;
    }
    if (!root->contains("message") || !root->contains("code")) return std::nullopt;
    statusCode = VD_Utility::ParseInt(*root, "code");
    return root;
}

} // namespace

// The secret code is copied once here; requests read the configuration again and do not use this
// copy.
VD_Resource::VD_Resource() : secret_code(VD_Config::SecretCode().value_or("")) {}

std::string VD_Resource::Host() {
    return VD_Config::Host();
}

std::string VD_Resource::ID() const {
    return _id ? VD_Utility::ParseString(*_id, "$oid") : "";
}

std::string VD_Resource::AppID() {
    VD_Config* c = VD_Config::instance();
    return c ? c->serverConfig.AppID : "";
}

std::string VD_Resource::AppKey() {
    VD_Config* c = VD_Config::instance();
    return c ? c->serverConfig.AppKey : "";
}

std::string VD_Resource::ShapeForDisplay(std::string_view text) {
    return Sorvane::Quorin::processText(text, Sorvane::Quorin::TEXT_UNICODE, true, true);
}

// Both {"_id": {"$oid": "5f"}} and, with acceptPlainText, {"_id": "5f"} give my_id "5f". The
// object form is tried first. ID() reads only the object form, so my_id is the one that covers
// both.
void VD_Resource::ReadIdentifier(const VD_JObject& data, bool acceptPlainText) {
    _id = VD_Utility::ParseHashtable(data, "_id");
    my_id = VD_Utility::ParseString(*_id, "$oid");
    if (my_id.empty() && acceptPlainText) my_id = VD_Utility::ParseString(data, "_id");
}

// Picks the texts from title and description, so these have to be set before the call. Only "mm"
// texts are shaped; the source texts in title and description stay unshaped.
void VD_Resource::Localise() {
    languageCode = GetlanguageCode();
    localised_title = VD_Utility::ParseString(title, languageCode);
    localised_description = VD_Utility::ParseString(description, languageCode);
    if (languageCode == "mm") {
        localised_title = ShapeForDisplay(localised_title);
        localised_description = ShapeForDisplay(localised_description);
    }
}

void VD_Resource::SetData(const VD_JObject& data) {
    ReadIdentifier(data, true);
    created_at = VD_Utility::ParseDate(data, "created_at");
    title = VD_Utility::ParseHashtable(data, "title");
    description = VD_Utility::ParseHashtable(data, "description");
    Localise();
    updated_at = VD_Utility::ParseDate(data, "updated_at");
}

void VD_Resource::SetData(const VD_Table& data) {
    VD_Table id = VD_Utility::ParseHashtable(data, "_id");
    _id = VD_JObject(id);
    my_id = VD_Utility::ParseString(id, "$oid");
    Localise();
    created_at = VD_Utility::ParseDate(data, "created_at");
    updated_at = VD_Utility::ParseDate(data, "updated_at");
}

// Sets the member languageCode as well as returning it. "mm" is the code that Localise tests for
// shaping; a language other than the three named here gives "my".
std::string VD_Resource::GetlanguageCode() {
    std::string language = PlayerProfile::Language();
    if (language == "English")
        languageCode = "en";
    else if (language == "Myanmar")
        languageCode = "mm";
    else if (language == "Thailand")
        languageCode = "th";
    else
        languageCode = "my";
    return languageCode;
}

void VD_Resource::Get(std::string_view relativeUrl, std::optional<Data> data,
                      Callback callbackFunction) {
    GetDirect(VD_Config::Host() + std::string(relativeUrl), std::move(data),
              std::move(callbackFunction));
}

void VD_Resource::GetDirect(std::string_view direct_url, std::optional<Data> data,
                            Callback callbackFunction) {
    VD_Connector* c = VD_Connector::instance();
    // Without a connector nothing is sent and the callback does not run.
    if (!c) return;
    c->StartSequence(c->HttpASyncCallDirect(JM_HttpType::GET, std::string(direct_url),
                                            std::move(data), std::nullopt,
                                            orDefault(std::move(callbackFunction))));
}

void VD_Resource::Post(std::string_view relativeUrl, std::optional<Data> data,
                       Callback callbackFunction) {
    VD_Connector* c = VD_Connector::instance();
    if (!c) return;
    // Missing data is sent as an empty object here, while the overload with headers passes it on
    // as missing.
    c->StartSequence(c->HttpASyncCallDirect(JM_HttpType::POST,
                                            VD_Config::Host() + std::string(relativeUrl),
                                            data ? std::move(data) : Data::object(), std::nullopt,
                                            orDefault(std::move(callbackFunction))));
}

void VD_Resource::Post(std::string_view relativeUrl, std::optional<Data> data, Headers headers,
                       Callback callbackFunction) {
    VD_Connector* c = VD_Connector::instance();
    if (!c) return;
    c->StartSequence(c->HttpASyncCallDirect(
        JM_HttpType::POST, VD_Config::Host() + std::string(relativeUrl), std::move(data),
        std::move(headers), std::nullopt, orDefault(std::move(callbackFunction))));
}

void VD_Resource::CheckInternetConnection(Callback callbackFunction) {
    GetDirect(VD_Config::Host() + "/check_connection", std::nullopt, std::move(callbackFunction));
}

void VD_Resource::AddAppDetails(Data& data) {
    // Anything but an object, such as null, is replaced, as named fields can only be set on an
    // object. Fields already present under the names below are overwritten.
    if (!data.is_object()) data = Data::object();
    data["app_id"] = AppID();
    data["app_key"] = AppKey();
    data["secret_code"] = VD_Config::SecretCode().value_or("");
    data["access_token"] = VD_Profile::AccessToken();
    data["random_seed"] = ticksNow() / 2;
    data["application_code"] = "mm";
    data["platform"] = "android";
    data["bundle_code"] = bundleCode();
}

VD_Resource::Data VD_Resource::WithAppDetails(Data fields) {
    Data data = Data::object();
    AddAppDetails(data);
    // Set after the application fields, so a caller's field of the same name wins. Fields that are
    // not an object are ignored.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) data[it.key()] = *it;
    return data;
}

std::string VD_Resource::SignJWT(const VD_JObject& claims, std::string_view key) {
    const std::string header = base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const std::string payload = base64Url(VD_Json::Dump(claims));
    const std::string signingInput = header + "." + payload;
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac,
         &macLength);
    return signingInput + "." +
           base64Url(std::string_view(reinterpret_cast<const char*>(mac), macLength));
}

// The two tokens use different keys: "app_info" is signed with the secret code and "app_auth" with
// the profile's app secret. Both header names are on VD_Redaction's list of secret names, so a new
// header of this kind needs an entry there too.
void VD_Resource::AddJWTAppInfo(Headers& headers) {
    const std::string secret = VD_Config::SecretCode().value_or("");
    VD_JObject info = VD_JObject::object();
    info["app_id"] = AppID();
    info["app_key"] = AppKey();
    info["secret_code"] = secret;
    headers["app_info"] = SignJWT(info, secret);

    VD_JObject auth = VD_JObject::object();
    auth["access_token"] = VD_Profile::AccessToken();
    auth["platform"] = "android";
    auth["bundle_code"] = bundleCode();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    // Whole seconds halved, so the value changes every two seconds: 1700000000 and 1700000001 both
    // give 850000000. AddAppDetails halves 100 ns ticks instead, so the two seeds are not
    // comparable.
    auth["random_seed"] = static_cast<int64_t>(seconds / 2);
    auth["application_code"] = "mm";
    headers["app_auth"] = SignJWT(auth, VD_Profile::AppSecret());
}

// Returns the message whatever the code is, so the caller must test statusCode before using it as
// data. A text that is no envelope gives an empty object and -1.
VD_Table VD_Resource::LoadData(std::string_view strContent, int& statusCode) {
    auto root = envelope<VD_Table>(strContent, statusCode);
    if (!root) return VD_Table::object();
    return VD_Utility::ParseHashtable(*root, "message");
}

VD_JObject VD_Resource::LoadJData(std::string_view strContent, int& statusCode) {
    auto root = envelope<VD_JObject>(strContent, statusCode);
    if (!root) return VD_JObject::object();
    return VD_Utility::ParseHashtable(*root, "message");
}

// Unlike LoadData, gives an empty array for any code but 200. An empty result can therefore mean a
// refusal or an empty list, and only statusCode tells them apart.
VD_Table VD_Resource::LoadDataArray(std::string_view strContent, int& statusCode) {
    auto root = envelope<VD_Table>(strContent, statusCode);
    if (!root || statusCode != 200) return VD_Table::array();
    return VD_Utility::ParseArrayList(*root, "message");
}

VD_JObject VD_Resource::LoadJDataArray(std::string_view strContent, int& statusCode) {
    auto root = envelope<VD_JObject>(strContent, statusCode);
    if (!root || statusCode != 200) return VD_JObject::array();
    return VD_Utility::ParseArray(*root, "message");
}

std::string VD_Resource::LoadMessage(std::string_view strContent) {
    auto root = VD_Json::ParseObjectModel(strContent);
    if (!root || !root->is_object()) return "";
    return VD_Utility::ParseString(*root, "message");
}

int VD_Resource::callBackDefault(const engine::HttpResult& result) {
    // A reply can hold tokens, so it is logged through the redaction and in debug builds only.
    VD_Redaction::DebugLog(result.hasError() ? result.error() : result.text());
    return 0;
}

int VD_Resource::callBackUpdatePlayerInfo(const engine::HttpResult& result) {
    if (result.hasError()) {
        VD_FailureText::Box("ID_Error", result, "Player update");
    } else {
        VD_ClientUi::Current().HideBusy();
        int code = -1;
        VD_JObject player = LoadJData(result.text(), code);
        if (code == 200) {
            if (storePlayer)
                storePlayer(player);
            else
                VD_Profile::Player(VD_Json::Dump(player));
            VD_Events::FirePlayerRefreshEvent(true);
        } else {
            VD_FailureText::Box("ID_Error", result, "Player update");
        }
    }
    if (callbackMiddlewarePlayer) callbackMiddlewarePlayer(result);
    return 0;
}
