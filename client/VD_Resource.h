#pragma once
// The base of every server record, and the wire conventions of the REST interface: the
// application fields, the signed headers, the class-level requests and the envelope readers.

#include "client/DateTime.h"
#include "client/VD_Connector.h"
#include "client/VD_Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class VD_Resource {
public:
    using Callback = VD_Connector::Callback;
    using Data = VD_Connector::Data;
    using Headers = VD_Connector::Headers;

    VD_Resource();
    virtual ~VD_Resource() = default;

    std::optional<VD_JObject> _id;
    VD_JObject title = VD_JObject::object();
    VD_JObject description = VD_JObject::object();
    std::string my_id;
    std::string localised_title;
    std::string localised_description;
    std::string languageCode = "en";
    std::optional<DateTime> created_at;
    std::optional<DateTime> updated_at;
    std::string secret_code; // secret: never logged
    Callback callbackMiddlewarePlayer;
    Callback callbackMiddleware;

    virtual std::string Host();
    virtual void SetData(const VD_Table& data);
    virtual void SetData(const VD_JObject& data);

    // `_id`'s "$oid" text; "" when absent.
    std::string ID() const;
    static std::string AppID();
    static std::string AppKey();

    // Requests, sent through the connector singleton; a missing callback gets callBackDefault.
    static void Get(std::string_view relativeUrl, std::optional<Data> data,
                    Callback callbackFunction);
    static void Post(std::string_view relativeUrl, std::optional<Data> data,
                     Callback callbackFunction);
    static void Post(std::string_view relativeUrl, std::optional<Data> data, Headers headers,
                     Callback callbackFunction);
    static void GetDirect(std::string_view direct_url, std::optional<Data> data,
                          Callback callbackFunction);
    static void CheckInternetConnection(Callback callbackFunction);

    // The application fields, in order: app_id, app_key, secret_code, access_token,
    // random_seed, application_code, platform, bundle_code.
    static void AddAppDetails(Data& data);
    // A request's fields: the application fields followed by `fields`.
    static Data WithAppDetails(Data fields = Data::object());
    // The two signed headers "app_info" and "app_auth" (HS256 tokens).
    static void AddJWTAppInfo(Headers& headers);
    // An HS256 token of `claims` (compact JSON in their order) signed with `key`.
    static std::string SignJWT(const VD_JObject& claims, std::string_view key);

    // Envelope readers. statusCode is -1 for a body that is not an envelope.
    static VD_Table LoadData(std::string_view strContent, int& statusCode);
    static VD_JObject LoadJData(std::string_view strContent, int& statusCode);
    static VD_Table LoadDataArray(std::string_view strContent, int& statusCode);
    static VD_JObject LoadJDataArray(std::string_view strContent, int& statusCode);
    static std::string LoadMessage(std::string_view strContent);

    std::string GetlanguageCode();
    static int callBackDefault(const engine::HttpResult& result);
    int callBackUpdatePlayerInfo(const engine::HttpResult& result);
    // What storing a player from a reply involves beyond writing "Player" (the cached player,
    // the ban check) belongs to the account records, which install it here at start.
    static inline std::function<void(const VD_JObject& player)> storePlayer;

    // The reply handler `handler` of `carrier`: a record carries its request and lives until
    // the handler has run.
    template <class R>
    static Callback CarriedBy(std::shared_ptr<R> carrier,
                              int (R::*handler)(const engine::HttpResult&)) {
        return [carrier = std::move(carrier), handler](const engine::HttpResult& r) {
            return ((*carrier).*handler)(r);
        };
    }

    // Display shaping of Myanmar texts for the record's "mm" texts.
    static std::string ShapeForDisplay(std::string_view text);

private:
    void ReadIdentifier(const VD_JObject& data, bool acceptPlainText);
    void Localise();
};
