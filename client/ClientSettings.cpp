#include "client/ClientSettings.h"

#include "client/VD_Config.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#ifndef LORRA_DEFAULT_SETTINGS
#define LORRA_DEFAULT_SETTINGS "app/settings/default.json"
#endif

namespace {

using Json = nlohmann::ordered_json;

// Reads one object's fields, tracking which keys were used so the rest can be reported.
class Fields {
public:
    Fields(const Json& object, std::string prefix, const std::string& source)
        : object_(object), prefix_(std::move(prefix)), source_(source) {}

    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        throw ClientSettings::Error("Settings file " + source_ + ": field \"" + prefix_ + key +
                                    "\" " + what);
    }

    const Json* find(const std::string& key, bool required) {
        used_.insert(key);
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) fail(key, "is missing");
            return nullptr;
        }
        return &*it;
    }

    void text(const std::string& key, std::string& out, bool required = false) {
        if (const Json* v = find(key, required)) {
            if (!v->is_string()) fail(key, "must be a text");
            out = v->get<std::string>();
        }
    }
    void boolean(const std::string& key, bool& out) {
        if (const Json* v = find(key, false)) {
            if (!v->is_boolean()) fail(key, "must be true or false");
            out = v->get<bool>();
        }
    }
    void number(const std::string& key, double& out) {
        if (const Json* v = find(key, false)) {
            if (!v->is_number()) fail(key, "must be a number");
            out = v->get<double>();
        }
    }
    void integer(const std::string& key, int32_t& out) {
        if (const Json* v = find(key, false)) {
            if (!v->is_number_integer()) fail(key, "must be a whole number");
            // The reader keeps non-negative numbers as unsigned.
            bool fits = v->is_number_unsigned()
                            ? v->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                            : v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  v->get<int64_t>() <= std::numeric_limits<int32_t>::max();
            if (!fits) fail(key, "is out of range for a 32-bit integer");
            auto n = v->get<int64_t>();
            out = static_cast<int32_t>(n);
        }
    }
    // A nested object; none when the key is absent.
    const Json* object(const std::string& key, bool required = false) {
        const Json* v = find(key, required);
        if (v && !v->is_object()) fail(key, "must be an object");
        return v;
    }

    // Unknown keys are likely typos: say so, but let the app start. Keys starting with "_" are
    // comments.
    void warnUnused() const {
        for (auto it = object_.begin(); it != object_.end(); ++it)
            if (!used_.count(it.key()) && it.key().rfind('_', 0) != 0)
                engine::Log::Warning("Settings file " + source_ + ": unknown field \"" + prefix_ +
                                     it.key() + "\" ignored");
    }

private:
    const Json& object_;
    std::string prefix_;
    const std::string& source_;
    std::set<std::string> used_;
};

// The last key before the error offset, to point the reader at the right place. Only key
// names are quoted, never values.
std::string keyBefore(std::string_view text, size_t offset) {
    std::string last;
    char previous = 0; // the last structural character outside strings
    size_t i = 0, end = std::min(offset, text.size());
    while (i < end) {
        char c = text[i];
        if (c != '"') {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') previous = c;
            ++i;
            continue;
        }
        size_t start = ++i;
        while (i < end && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        if (i >= end) break;
        std::string_view literal = text.substr(start, i - start);
        size_t next = text.find_first_not_of(" \t\r\n", ++i);
        // A key follows "{" or "," and precedes ":"; any other text may be a value.
        if ((previous == '{' || previous == ',') && next != std::string_view::npos && next < end &&
            text[next] == ':')
            last = std::string(literal);
        previous = '"';
    }
    return last;
}

void requireAddress(Fields& fields, const std::string& key, const std::string& value) {
    for (std::string_view scheme : {"http://", "https://"})
        if (value.size() > scheme.size() && value.compare(0, scheme.size(), scheme) == 0) return;
    fields.fail(key, "must be an address starting with http:// or https:// and naming a host");
}

} // namespace

ClientSettings ClientSettings::Parse(std::string_view text, const std::string& source) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library's own message quotes the text near the error, which may be a key.
        size_t offset = e.byte ? e.byte - 1 : 0;
        size_t line = 1, column = 1;
        for (size_t i = 0; i < offset && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string key = keyBefore(text, offset);
        throw Error("Settings file " + source + ": not valid JSON at line " + std::to_string(line) +
                    ", column " + std::to_string(column) +
                    (key.empty() ? std::string() : " (after field \"" + key + "\")"));
    }
    if (!root.is_object()) throw Error("Settings file " + source + ": must hold a JSON object");

    ClientSettings s;
    Fields top(root, "", source);
    top.boolean("bLocalHost", s.bLocalHost);
    top.boolean("bDevelopment", s.bDevelopment);
    top.text("curVersion", s.curVersion);
    top.number("curBundleVersion", s.curBundleVersion);
    top.text("simulatedDeviceID", s.simulatedDeviceID);
    top.text("appSKU", s.appSKU);
    top.text("locale", s.locale);
    top.text("BundleID", s.BundleID);
    top.text("ChatPublicID", s.ChatPublicID);
    top.text("configName", s.configName);
    top.boolean("bReleaseVersion", s.bReleaseVersion);
    top.text("productionHost", s.productionHost, true);
    requireAddress(top, "productionHost", s.productionHost);
    top.text("sandboxHost", s.sandboxHost, true);
    requireAddress(top, "sandboxHost", s.sandboxHost);
    top.text("SecretCodeEncrypted", s.SecretCodeEncrypted, true);
    if (!VD_Config::DecodeSecretCode(s.SecretCodeEncrypted))
        top.fail("SecretCodeEncrypted",
                 "must be the code's UTF-16 little-endian bytes as decimal numbers 0 to 255 "
                 "joined by \",\"");

    int32_t connectMs = static_cast<int32_t>(s.httpConnectTimeoutMs);
    top.integer("httpConnectTimeoutMs", connectMs);
    if (connectMs <= 0)
        top.fail("httpConnectTimeoutMs", "must be a positive number of milliseconds");
    s.httpConnectTimeoutMs = connectMs;
    int32_t stall = static_cast<int32_t>(s.httpStallSeconds);
    top.integer("httpStallSeconds", stall);
    if (stall <= 0) top.fail("httpStallSeconds", "must be a positive number of seconds");
    s.httpStallSeconds = stall;
    top.text("httpCaBundle", s.httpCaBundle);

    const Json* server = top.object("serverConfig", true);
    Fields sf(*server, "serverConfig.", source);
    sf.text("AppName", s.serverConfig.AppName);
    sf.text("AppID", s.serverConfig.AppID);
    sf.text("AppKey", s.serverConfig.AppKey, true);
    sf.integer("BonusCredits", s.serverConfig.BonusCredits);
    sf.warnUnused();

    if (const Json* campaign = top.object("campaignConfig")) {
        Fields cf(*campaign, "campaignConfig.", source);
        cf.text("MongoID", s.campaignConfig.MongoID);
        cf.text("ID", s.campaignConfig.ID);
        cf.text("Key", s.campaignConfig.Key);
        cf.text("Secret", s.campaignConfig.Secret);
        cf.warnUnused();
    }
    if (const Json* facebook = top.object("facebookAppConfig")) {
        Fields ff(*facebook, "facebookAppConfig.", source);
        ff.text("FB_AppID", s.facebookAppConfig.FB_AppID);
        ff.text("FB_AppSecret", s.facebookAppConfig.FB_AppSecret);
        ff.text("FB_AccessToken", s.facebookAppConfig.FB_AccessToken);
        ff.text("Permissions", s.facebookAppConfig.Permissions);
        ff.warnUnused();
    }
    if (const Json* links = top.object("linksConfig")) {
        Fields lf(*links, "linksConfig.", source);
        LinksConfig& l = s.linksConfig;
        for (auto [key, field] : {std::pair{"pictureLink_Heart", &l.pictureLink_Heart},
                                  {"pictureLink", &l.pictureLink},
                                  {"pictureLink_Level", &l.pictureLink_Level},
                                  {"fanPageURL", &l.fanPageURL},
                                  {"twitterURL", &l.twitterURL},
                                  {"youtubeURL", &l.youtubeURL},
                                  {"Icon_Link", &l.Icon_Link},
                                  {"AppStoreLink_iOS", &l.AppStoreLink_iOS},
                                  {"AppStoreLink_Playstore", &l.AppStoreLink_Playstore},
                                  {"AppStoreLink_PlaystoreM", &l.AppStoreLink_PlaystoreM},
                                  {"AppStoreLink_Amazon", &l.AppStoreLink_Amazon},
                                  {"AppStoreLink_WP8", &l.AppStoreLink_WP8},
                                  {"AppStoreLink_Blackberry", &l.AppStoreLink_Blackberry},
                                  {"DirectLink", &l.DirectLink}})
            lf.text(key, *field);
        lf.warnUnused();
    }
    top.warnUnused();
    return s;
}

ClientSettings ClientSettings::Load(const std::filesystem::path& file) {
    errno = 0;
    auto text = engine::Files::ReadAll(file);
    if (!text) {
        std::string why = errno ? std::strerror(errno) : "not a readable file";
        throw Error("Settings file " + file.string() + ": cannot be read (" + why + ")");
    }
    return Parse(*text, file.string());
}

ClientSettings ClientSettings::LoadForStart(int argc, const char* const* argv) {
    std::filesystem::path file = Locate(FromCommandLine(argc, argv));
    engine::Log::Info("Reading settings from " + file.string());
    return Load(file);
}

std::filesystem::path ClientSettings::Locate(std::string_view commandLineValue) {
    if (!commandLineValue.empty()) return std::filesystem::path(commandLineValue);
    if (const char* env = std::getenv("LORRA_SETTINGS"); env && *env) return env;
    return DefaultFile();
}

std::filesystem::path ClientSettings::DefaultFile() {
    return LORRA_DEFAULT_SETTINGS;
}

std::string ClientSettings::FromCommandLine(int argc, const char* const* argv) {
    const std::string_view option = "--settings";
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == option && i + 1 < argc) return argv[i + 1];
        if (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
            arg[option.size()] == '=')
            return std::string(arg.substr(option.size() + 1));
    }
    return "";
}
