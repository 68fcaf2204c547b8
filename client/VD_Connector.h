#pragma once
// The one place the platform client talks HTTP: turns a method, an address and a table of named
// values into one request over the engine's HTTP client, waits for it across frames as a
// sequence owned by the connector, and hands the finished result, unread, to the callback.
// Callbacks run on the main thread in the order the transfers finish. A request ends early
// only when the connector's object is destroyed (its sequences stop, nothing calls back).

#include "client/ClientSettings.h"
#include "client/JM_HttpType.h"
#include "client/ServerType.h"
#include "engine/core/Behaviour.h"
#include "engine/net/HttpClientSettings.h"
#include "engine/net/HttpResult.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
struct HttpRequest;
} // namespace engine

class VD_Connector : public engine::Behaviour {
    ENGINE_COMPONENT(VD_Connector)
public:
    // Named values: texts, integers, floats, booleans; null stands for an absent value. Kept in
    // insertion order, which is the order they are sent in.
    using Data = nlohmann::ordered_json;
    using Headers = std::map<std::string, std::string>;
    // Its return value is not read.
    using Callback = std::function<int(const engine::HttpResult&)>;

    static VD_Connector* instance();

    // The engine client's limits from the settings file.
    static engine::HttpClientSettings HttpSettings(const ClientSettings& settings);

    // Direct family: the caller gives the complete address. The two sequences are started on
    // the connector by the caller; the named wrappers start them themselves.
    engine::Sequence HttpASyncCallDirect(JM_HttpType type, std::string url,
                                         std::optional<Data> data, std::optional<Headers> headers,
                                         Callback callbackFunction);
    engine::Sequence HttpASyncCallDirect(JM_HttpType type, std::string url,
                                         std::optional<Data> data, std::optional<Headers> headers,
                                         std::optional<nlohmann::ordered_json> body,
                                         Callback callbackFunction);
    void HttpGetDirect(std::string url, std::optional<Data> data, Callback callbackFunction);
    void HttpPostDirect(std::string url, std::optional<Data> data, Callback callbackFunction);
    void HttpPostDirect(std::string url, std::optional<Data> data, Headers headers,
                        Callback callbackFunction);
    void HttpPostDirect(std::string url, std::optional<Data> data, Headers headers,
                        nlohmann::ordered_json body, Callback callbackFunction);
    void HttpDeleteDirect(std::string url, std::optional<Data> data, Callback callbackFunction);

    // Relative-path family: the address is the configuration's host + `url`.
    void HttpGet(ServerType serverType, std::string url, std::optional<Data> data,
                 Callback callbackFunction, bool bPlainUrl = false);
    void HttpPost(ServerType serverType, std::string url, std::optional<Data> data,
                  Callback callbackFunction, bool bPlainUrl = false);
    void HttpDelete(ServerType serverType, std::string url, std::optional<Data> data,
                    Callback callbackFunction);
    engine::Sequence HttpASyncCall(ServerType serverType, JM_HttpType type, std::string baseUrl,
                                   std::optional<Data> data, Callback callbackFunction,
                                   bool bPlainUrl);

    // A multipart POST: one file field, plus `parameters` as text fields when `data` is given.
    void UploadFile(ServerType serverType, std::string url, std::string fieldName,
                    std::string fileName, std::string contentType, std::optional<std::string> data,
                    std::optional<Data> parameters, Callback callbackFunction);
    engine::Sequence HttpASyncCallFileUpload(std::string url, std::string fieldName,
                                             std::string fileName, std::string contentType,
                                             std::optional<std::string> data,
                                             std::optional<Data> parameters,
                                             Callback callbackFunction);

    // Pictures: a plain GET; the callback reads the decoded picture with Picture(result).
    engine::Sequence DownloadPicture(std::string url, Callback callbackFunction);
    void DownloadProfilePicture(std::string url, Callback callbackFunction);
    // The result's body decoded as a PNG or JPEG picture; none when it is no picture.
    static std::shared_ptr<engine::render::Texture> Picture(const engine::HttpResult& result);

    // The address of a direct GET: `url`, the named values, "timestamp" = the current
    // millisecond (0..999), URI-escaped. Names and values are escaped as URI components first
    // where they hold "&", "=", "#" or "+", so such a value cannot split or change a parameter;
    // plain values give the same address as escaping the whole.
    static std::string BuildDirectURL(JM_HttpType type, std::string_view url,
                                      const std::optional<Data>& data);
    static std::string BuildDirectURL(JM_HttpType type, std::string_view url,
                                      const std::optional<Data>& data, int millisecond);
    // The relative-path GET address with a given timestamp text.
    static std::string BuildURL(std::string_view url, const std::optional<Data>& data,
                                std::string_view timestamp);

    // A value's text form on the wire: integers in decimal, booleans "True"/"False".
    static std::string ValueText(const nlohmann::ordered_json& value);
    // Escapes characters a URI cannot hold as %XX of their UTF-8 bytes; reserved characters
    // stay, except those named in `alsoEscape`.
    static std::string EscapeUri(std::string_view text, std::string_view alsoEscape = {});
    // application/x-www-form-urlencoded text of the present values.
    static std::string FormText(const std::optional<Data>& data);

private:
    engine::Sequence Send(engine::HttpRequest request, Callback callbackFunction,
                          std::string logLine, bool logErrorPrefix, bool logNoCallback,
                          bool warnOnError);
};
