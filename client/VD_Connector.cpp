#include "client/VD_Connector.h"

#include "client/VD_Config.h"
#include "client/VD_Redaction.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/StringCompare.h"
#include "engine/net/HttpClient.h"
#include "engine/net/PercentEncoding.h"
#include "engine/render/ImageCodec.h"

#include <date/date.h>

#include <cctype>
#include <charconv>
#include <chrono>

namespace {

using engine::HttpRequest;

constexpr std::string_view kFormType = "application/x-www-form-urlencoded";
constexpr std::string_view kOverride = "X-HTTP-Method-Override";
// What a name or value must not carry bare inside a query.
constexpr std::string_view kQuerySeparators = "&=#+";

// Replaces the value of the first header with this name, whatever its case, and appends only when
// there is none. A caller's content-type thus takes the place of the Content-Type set earlier
// instead of standing beside it.
void setHeader(engine::HttpHeaders& headers, std::string_view name, std::string_view value) {
    for (auto& [n, v] : headers)
        if (engine::EqualsIgnoreCase(n, name)) {
            v = std::string(value);
            return;
        }
    headers.emplace_back(std::string(name), std::string(value));
}

std::string crlfToLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a carriage return directly before a line feed is dropped; a lone one stays. The
        // line break then goes into an address as %0A, not as %0D%0A.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

void appendHex(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.push_back('%');
    // The high four bits come first: for the byte 0xE1 the indexes are 14 and 1, which gives %E1.
    // The parameter is unsigned, so the shift cannot yield a negative index.
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
}

int currentMillisecond() {
    // This is the part within the current second, 0 to 999, so the same values come round again
    // every second.
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                            1000);
}

// The current UTC date and time in its general text form.
std::string generalNow() {
    // Cut to whole seconds, because the date library would otherwise print %S with a fraction.
    auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    return date::format("%m/%d/%Y %H:%M:%S", now);
}

std::string queryPart(const std::optional<VD_Connector::Data>& data) {
    std::string out;
    if (!data || !data->is_object()) return out;
    for (auto it = data->begin(); it != data->end(); ++it) {
        // The first pair opens the query and later ones continue it. A null value keeps its name,
        // unlike in FormText: a = "x&y" and b = null give ?a=x%26y&b=.
        out += out.empty() ? "?" : "&";
        out += VD_Connector::EscapeUri(crlfToLf(it.key()), kQuerySeparators);
        out += "=";
        if (!it->is_null())
            out +=
                VD_Connector::EscapeUri(crlfToLf(VD_Connector::ValueText(*it)), kQuerySeparators);
    }
    return out;
}

std::string withQuery(std::string_view url, const std::optional<VD_Connector::Data>& data,
                      std::string_view timestamp) {
    // The address is taken as unescaped text without a query of its own. A percent sign is escaped
    // as well, so a %20 already in it would become %2520, and the parameters added below begin
    // with their own question mark.
    std::string address = VD_Connector::EscapeUri(crlfToLf(url));
    // "#" stays reserved in a URI but must not start a fragment here.
    std::string hashless;
    hashless.reserve(address.size());
    for (char c : address) {
        if (c == '#')
            hashless += "%23";
        else
            hashless.push_back(c);
    }
    address = std::move(hashless);
    std::string query = queryPart(data);
    // With no data the timestamp itself opens the query, so the address of a built GET ends in a
    // timestamp parameter either way.
    query += query.empty() ? "?" : "&";
    query += "timestamp=";
    query += VD_Connector::EscapeUri(timestamp, kQuerySeparators);
    return address + query;
}

} // namespace

VD_Connector* VD_Connector::instance() {
    return engine::SceneSingleton<VD_Connector>::instance();
}

engine::HttpClientSettings VD_Connector::HttpSettings(const ClientSettings& settings) {
    engine::HttpClientSettings s;
    s.connectTimeoutMs = settings.httpConnectTimeoutMs;
    s.lowSpeedBytes = 1;
    s.lowSpeedSeconds = settings.httpStallSeconds;
    s.caBundle = settings.httpCaBundle;
    s.maxReplyBytes = static_cast<std::int64_t>(settings.httpMaxReplyMB) << 20;
    return s;
}

std::string VD_Connector::ValueText(const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::string:
        return value.get<std::string>();
    case nlohmann::ordered_json::value_t::boolean:
        // Booleans go out capitalised, in forms as well as in queries, unlike the lower-case words
        // of JSON.
        return value.get<bool>() ? "True" : "False";
    case nlohmann::ordered_json::value_t::number_integer:
        return std::to_string(value.get<int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        // Has its own case because values above the signed 64-bit maximum would not survive
        // get<int64_t>.
        return std::to_string(value.get<uint64_t>());
    case nlohmann::ordered_json::value_t::number_float: {
        char buf[64];
        // Writes the shortest digits that read back as the same number, independent of the locale:
        // 0.1 gives 0.1 and 2.0 gives 2. The longest such text is far below 64 characters, so the
        // result code needs no test.
        auto r = std::to_chars(buf, buf + sizeof buf, value.get<double>());
        return std::string(buf, r.ptr);
    }
    case nlohmann::ordered_json::value_t::null:
        return "";
    default:
        // Arrays and objects become compact JSON. The replace handler puts a substitute character
        // for invalid UTF-8, where the default one would throw.
        return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
    }
}

std::string VD_Connector::EscapeUri(std::string_view text, std::string_view alsoEscape) {
    static constexpr std::string_view kept = "-._~:/?#[]@!$&'()*+,;=";
    std::string out;
    out.reserve(text.size());
    // Works on single bytes, so a multi-byte UTF-8 character becomes several escapes. They are
    // read as unsigned because isalnum is undefined for negative values. By default a b&c gives
    // a%20b&c; with the query separators in alsoEscape it gives a%20b%26c.
    for (unsigned char c : text) {
        bool keep =
            (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string_view::npos) &&
            alsoEscape.find(static_cast<char>(c)) == std::string_view::npos;
        if (keep)
            out.push_back(static_cast<char>(c));
        else
            appendHex(out, c);
    }
    return out;
}

// Joins the members in their stored order: a = 1, b = null, c = true give a=1&c=True. Without
// data, or with data that is no object, the text is empty.
std::string VD_Connector::FormText(const std::optional<Data>& data) {
    std::string out;
    if (!data || !data->is_object()) return out;
    for (auto it = data->begin(); it != data->end(); ++it) {
        if (it->is_null()) continue; // an absent value is left out of a form
        if (!out.empty()) out += "&";
        out += engine::FormEncode(it.key());
        out += "=";
        out += engine::FormEncode(ValueText(*it));
    }
    return out;
}

std::string VD_Connector::BuildDirectURL(JM_HttpType type, std::string_view url,
                                         const std::optional<Data>& data) {
    // The clock is read only here; the overload below takes the number as an argument, so its
    // result depends on its arguments alone.
    return BuildDirectURL(type, url, data, currentMillisecond());
}

std::string VD_Connector::BuildDirectURL(JM_HttpType type, std::string_view url,
                                         const std::optional<Data>& data, int millisecond) {
    // Other types carry their data in the body, so the address passes through unescaped and
    // without a timestamp. For GET, /p with q = "a b" and millisecond 7 gives
    // /p?q=a%20b&timestamp=7.
    if (type != JM_HttpType::GET) return std::string(url);
    return withQuery(url, data, std::to_string(millisecond));
}

std::string VD_Connector::BuildURL(std::string_view url, const std::optional<Data>& data,
                                   std::string_view timestamp) {
    return withQuery(url, data, timestamp);
}

// A coroutine, so it takes its parameters by value: they live in its frame, where references to a
// caller's temporaries could dangle after the first suspension.
engine::Sequence VD_Connector::Send(HttpRequest request, Callback callbackFunction,
                                    std::string logLine, bool logErrorPrefix, bool logNoCallback,
                                    bool warnOnError) {
    engine::HttpClient* client = engine::HttpClient::Current();
    // The sequence ends here without calling the callback, so a caller waiting for a reply hears
    // nothing; the error line is the only sign.
    if (!client) {
        engine::Log::Error("No HTTP client is running; the request to " +
                           VD_Redaction::Redact(engine::WithoutQuery(request.url)) +
                           " was not sent");
        co_return;
    }
    struct Shared {
        bool alive = true;
        bool done = false;
    };
    // Held both by this frame and by the client's completion function, since either may outlive
    // the other.
    auto shared = std::make_shared<Shared>();
    // The frame dies with the sequence: once the connector's object is gone nothing calls back.
    struct Guard {
        std::shared_ptr<Shared> s;
        // Runs when the frame is destroyed early and also after a normal end; in the second case
        // the reply has been handled and the flag no longer matters.
        ~Guard() { s->alive = false; }
    } guard{shared};

    // The closure captures by value or by move and holds nothing of the frame itself, because the
    // client may call it after the frame is gone.
    client->Send(std::move(request), [shared, callbackFunction = std::move(callbackFunction),
                                      logLine = std::move(logLine), logErrorPrefix, logNoCallback,
                                      warnOnError](const engine::HttpResult& result) {
        // Set before the early return and before the callback, so the waiting condition is met
        // whatever happens further down.
        shared->done = true;
        if (!shared->alive) return;
        if (!logLine.empty()) VD_Redaction::DebugLog(logLine);
        // This only decides about the log. A failed result goes to the callback like a good one,
        // so each callback has to test hasError() itself.
        if (result.hasError() && !VD_Config::bReleaseVersion) {
            std::string line = (logErrorPrefix ? "Error: " : "") + result.error();
            if (warnOnError)
                engine::Log::Warning(VD_Redaction::Redact(line));
            else
                VD_Redaction::DebugLog(line);
        }
        if (callbackFunction)
            callbackFunction(result);
        else if (logNoCallback)
            VD_Redaction::DebugLog("Data retrieved : ");
    });
    // A named awaiter: this compiler destroys a temporary one twice.
    engine::WaitUntil finished{[shared] { return shared->done; }};
    // Keeps the frame, and with it the guard, alive until the reply has come. Ending earlier would
    // clear alive and suppress the callback.
    co_await finished;
}

// An ordinary function, not a coroutine: the request is complete when it returns, and only the
// sending is left to the returned sequence. Caller's headers are used for POST alone; PUT and
// DELETE travel as POST with the override header naming the real method.
engine::Sequence VD_Connector::HttpASyncCallDirect(JM_HttpType type, std::string url,
                                                   std::optional<Data> data,
                                                   std::optional<Headers> headers,
                                                   Callback callbackFunction) {
    HttpRequest request;
    if (type == JM_HttpType::GET) {
        request.method = "GET";
        request.url = BuildDirectURL(type, url, data);
    } else {
        request.method = "POST";
        // Copied, not moved, because the log line below still needs the address.
        request.url = url;
        request.body = FormText(data);
        request.headers.emplace_back("Content-Type", std::string(kFormType));
        if (type == JM_HttpType::PUT) {
            setHeader(request.headers, kOverride, "PUT");
        } else if (type == JM_HttpType::DELETE) {
            setHeader(request.headers, kOverride, "DELETE");
            VD_Redaction::DebugLog("Adding header in Delete");
        } else if (headers) {
            for (const auto& [name, value] : *headers) request.headers.emplace_back(name, value);
        }
    }
    // The query is cut off, so parameters contained in the address stay out of the log.
    std::string line = std::string(JM_HttpTypeName(type)) + " : " + engine::WithoutQuery(url);
    return Send(std::move(request), std::move(callbackFunction), std::move(line), true, true,
                false);
}

// The variant for caller's headers and a JSON body; both methods here that use it pass POST. There
// is no GET branch, so data always starts as form text in the body.
engine::Sequence VD_Connector::HttpASyncCallDirect(JM_HttpType type, std::string url,
                                                   std::optional<Data> data,
                                                   std::optional<Headers> headers,
                                                   std::optional<nlohmann::ordered_json> body,
                                                   Callback callbackFunction) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = FormText(data);
    request.headers.emplace_back("Content-Type", std::string(kFormType));
    if (type == JM_HttpType::DELETE) {
        setHeader(request.headers, kOverride, "DELETE");
        VD_Redaction::DebugLog("Adding header in Delete");
    } else if (type == JM_HttpType::PUT) {
        setHeader(request.headers, kOverride, "PUT");
    } else {
        // Applied after the form type was set, so that a header from the caller can replace it.
        // With a JSON body the form type stays unless headers name another one, and the JSON takes
        // the place of the form text.
        if (headers)
            for (const auto& [name, value] : *headers) setHeader(request.headers, name, value);
        // Characters outside ASCII go as \u escapes: an ASCII body the server reads the same.
        if (body)
            request.body = body->dump(-1, ' ', true, nlohmann::detail::error_handler_t::replace);
    }
    std::string line = std::string(JM_HttpTypeName(type)) + " : " + engine::WithoutQuery(url);
    return Send(std::move(request), std::move(callbackFunction), std::move(line), true, true,
                false);
}

void VD_Connector::HttpGetDirect(std::string url, std::optional<Data> data,
                                 Callback callbackFunction) {
    // The sequence belongs to this object, which ties the callback to its lifetime: when the
    // sequence is destroyed, a late reply is ignored.
    StartSequence(HttpASyncCallDirect(JM_HttpType::GET, std::move(url), std::move(data),
                                      std::nullopt, std::move(callbackFunction)));
}

void VD_Connector::HttpPostDirect(std::string url, std::optional<Data> data,
                                  Callback callbackFunction) {
    StartSequence(HttpASyncCallDirect(JM_HttpType::POST, std::move(url), std::move(data),
                                      std::nullopt, std::move(callbackFunction)));
}

void VD_Connector::HttpPostDirect(std::string url, std::optional<Data> data, Headers headers,
                                  Callback callbackFunction) {
    // The extra nullopt selects the overload with a body parameter while leaving the body absent,
    // so data is still sent as form text.
    StartSequence(HttpASyncCallDirect(JM_HttpType::POST, std::move(url), std::move(data),
                                      std::move(headers), std::nullopt,
                                      std::move(callbackFunction)));
}

void VD_Connector::HttpPostDirect(std::string url, std::optional<Data> data, Headers headers,
                                  nlohmann::ordered_json body, Callback callbackFunction) {
    StartSequence(HttpASyncCallDirect(JM_HttpType::POST, std::move(url), std::move(data),
                                      std::move(headers), std::move(body),
                                      std::move(callbackFunction)));
}

void VD_Connector::HttpDeleteDirect(std::string url, std::optional<Data> data,
                                    Callback callbackFunction) {
    StartSequence(HttpASyncCallDirect(JM_HttpType::DELETE, std::move(url), std::move(data),
                                      std::nullopt, std::move(callbackFunction)));
}

engine::Sequence VD_Connector::HttpASyncCall(ServerType serverType, JM_HttpType type,
                                             std::string baseUrl, std::optional<Data> data,
                                             Callback callbackFunction, bool bPlainUrl) {
    (void)serverType; // names the server group; the address does not depend on it
    HttpRequest request;
    // The configured host already carries its scheme (and port, when not the default).
    std::string url = bPlainUrl ? baseUrl : VD_Config::Host() + baseUrl;
    // A plain address is sent exactly as given: for GET neither data nor a timestamp is added.
    // Otherwise the timestamp is the full date and time, where the Direct calls use only the
    // millisecond.
    if (type == JM_HttpType::GET) {
        request.method = "GET";
        request.url = bPlainUrl ? url : BuildURL(url, data, generalNow());
    } else {
        request.method = "POST";
        request.url = url;
        request.body = FormText(data);
        request.headers.emplace_back("Content-Type", std::string(kFormType));
    }
    // Logged before sending, not on the reply; the empty line given to Send keeps it from being
    // logged twice.
    VD_Redaction::DebugLog(std::string(JM_HttpTypeName(type)) + " : " + engine::WithoutQuery(url));
    return Send(std::move(request), std::move(callbackFunction), "", false, false, false);
}

void VD_Connector::HttpGet(ServerType serverType, std::string url, std::optional<Data> data,
                           Callback callbackFunction, bool bPlainUrl) {
    StartSequence(HttpASyncCall(serverType, JM_HttpType::GET, std::move(url), std::move(data),
                                std::move(callbackFunction), bPlainUrl));
}

void VD_Connector::HttpPost(ServerType serverType, std::string url, std::optional<Data> data,
                            Callback callbackFunction, bool bPlainUrl) {
    StartSequence(HttpASyncCall(serverType, JM_HttpType::POST, std::move(url), std::move(data),
                                std::move(callbackFunction), bPlainUrl));
}

void VD_Connector::HttpDelete(ServerType serverType, std::string url, std::optional<Data> data,
                              Callback callbackFunction) {
    StartSequence(HttpASyncCall(serverType, JM_HttpType::DELETE, std::move(url), std::move(data),
                                std::move(callbackFunction), false));
}

engine::Sequence
VD_Connector::HttpASyncCallFileUpload(std::string url, std::string fieldName, std::string fileName,
                                      std::string contentType, std::optional<std::string> data,
                                      std::optional<Data> parameters, Callback callbackFunction) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    // The file is the first part. Without data it is sent with empty content, and the parameters
    // below are left out.
    request.multipart.push_back({fieldName, data.value_or(""), fileName, contentType});
    // Parameters follow as parts with no file name or content type. A null one is sent as an empty
    // text, unlike in a form, where it is skipped.
    if (data && parameters && parameters->is_object())
        for (auto it = parameters->begin(); it != parameters->end(); ++it)
            request.multipart.push_back({it.key(), ValueText(*it), "", ""});
    return Send(std::move(request), std::move(callbackFunction), "", false, false, false);
}

void VD_Connector::UploadFile(ServerType serverType, std::string url, std::string fieldName,
                              std::string fileName, std::string contentType,
                              std::optional<std::string> data, std::optional<Data> parameters,
                              Callback callbackFunction) {
    (void)serverType;
    StartSequence(HttpASyncCallFileUpload(std::move(url), std::move(fieldName), std::move(fileName),
                                          std::move(contentType), std::move(data),
                                          std::move(parameters), std::move(callbackFunction)));
}

engine::Sequence VD_Connector::DownloadPicture(std::string url, Callback callbackFunction) {
    HttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    // The address goes out unchanged. The last flag makes a failure a warning instead of a debug
    // line, in non-release runs only.
    return Send(std::move(request), std::move(callbackFunction), "", false, false, true);
}

void VD_Connector::DownloadProfilePicture(std::string url, Callback callbackFunction) {
    StartSequence(DownloadPicture(std::move(url), std::move(callbackFunction)));
}

std::shared_ptr<engine::render::Texture> VD_Connector::Picture(const engine::HttpResult& result) {
    std::string_view bytes = result.bytes();
    std::string error;
    // The decoder reads directly from the result's bytes, so result has to stay alive until it
    // returns. A reply that is no picture, such as an error page, gives null, and the decoder's
    // error text is discarded.
    auto bitmap = engine::render::ImageCodec::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
    if (!bitmap) return nullptr;
    return std::make_shared<engine::render::Texture>(std::move(*bitmap));
}
