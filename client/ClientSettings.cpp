/*
 * Turns a JSON settings text into a ClientSettings, or throws an Error naming the source and,
 * where one is at fault, the field. The file is picked from the command line, the environment or
 * the build's default, read under a size cap and parsed into one tree, which is then copied out
 * section by section through a Fields reader per JSON object. A reader remembers the keys it was
 * asked for, so its check for unknown keys has to follow the last read of that object. An absent
 * optional key leaves the struct's default untouched. The file's hosts and a server given later
 * pass the same address check.
 */
#include "client/ClientSettings.h"

#include "client/VD_Config.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#ifndef LORRA_DEFAULT_SETTINGS
// The build may define its own path; this relative one resolves against the process's working
// directory.
#define LORRA_DEFAULT_SETTINGS "app/settings/default.json"
#endif

namespace {

using Json = nlohmann::ordered_json;

// Reads one object's fields, tracking which keys were used so the rest can be reported.
class Fields {
public:
    // Holds references to the object and the source name, so both must outlive the reader. The
    // prefix of a nested section ends in a dot: "AppKey" is then reported as
    // "serverConfig.AppKey".
    Fields(const Json& object, std::string prefix, const std::string& source)
        : object_(object), prefix_(std::move(prefix)), source_(source) {}

    // `what` completes the sentence after the field's name, as in "is missing". Callers pass fixed
    // wording and not the value, since fields may hold secrets.
    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        throw ClientSettings::Error("Settings file " + source_ + ": field \"" + prefix_ + key +
                                    "\" " + what);
    }

    // Marks the key as used even when it is absent. Null means absent and optional; a key present
    // with a JSON null is found, and then fails the caller's type check. The pointer leads into
    // the parsed tree and lives as long as that does.
    const Json* find(const std::string& key, bool required) {
        used_.insert(key);
        auto it = object_.find(key);
        if (it == object_.end()) {
            if (required) fail(key, "is missing");
            return nullptr;
        }
        return &*it;
    }

    // `required` demands the key, not content: "" is accepted here, and a caller that needs more
    // has to check it itself.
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
    // Takes whole numbers as well as fractions, so 3 is read as 3.0.
    void number(const std::string& key, double& out) {
        if (const Json* v = find(key, false)) {
            if (!v->is_number()) fail(key, "must be a number");
            out = v->get<double>();
        }
    }
    // Whole means written as such: the parser stores 5.0 as a floating-point number, which is
    // refused.
    void integer(const std::string& key, int32_t& out) {
        if (const Json* v = find(key, false)) {
            if (!v->is_number_integer()) fail(key, "must be a whole number");
            // The reader keeps non-negative numbers as unsigned.
            bool fits = v->is_number_unsigned()
                            ? v->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                            : v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  v->get<int64_t>() <= std::numeric_limits<int32_t>::max();
            // The comparison has to use the stored signedness: 18446744073709551615 read as
            // int64_t would be -1 and count as in range.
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
        // Looks at this object's own keys; a nested section is checked by its own reader. rfind
        // with position 0 matches at the start of the key and nowhere else.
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

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal
    // instead of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

// Labels of letters, digits, "-" and "_" joined by "."; a dotted IPv4 address is one too.
bool isHostName(std::string_view host) {
    if (host.empty()) return false;
    // Takes one label off the front per round. A trailing dot leaves an empty last label, so
    // "host." is refused just as "a..b" is.
    for (;;) {
        size_t dot = host.find('.');
        std::string_view label = host.substr(0, dot);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
        if (dot == std::string_view::npos) return true;
        host.remove_prefix(dot + 1);
    }
}

bool isPort(std::string_view port) {
    // Five digits at most keep stoi within int: the largest value it can meet is 99999. Leading
    // zeros pass, so "00080" is port 80.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int n = std::stoi(std::string(port));
    return n >= 1 && n <= 65535;
}

// A path of the characters an address may hold unescaped, and %XX escapes. "?" and "#" are not
// among them: every request appends its own path to the base address.
bool isPath(std::string_view path) {
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // An escape needs two more characters: in "%4" index 2 is already past the end, so it
            // is refused before path[i + 2] is read.
            if (i + 2 >= path.size() || !std::isxdigit(static_cast<unsigned char>(path[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(path[i + 2])))
                return false;
            // Steps over the two hex digits; the loop's own increment steps over the "%".
            i += 2;
        } else if (!std::isalnum(static_cast<unsigned char>(c)) &&
                   std::string_view("-._~!$&'()*+,;=:@/").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Judges the written host without a name lookup, so another name that resolves to this machine
// does not count. `host` comes without its brackets.
bool isLoopback(std::string_view host, bool bracketed) {
    // inet_pton wants a null-terminated string, which a view into the address is not.
    std::string text(host);
    if (bracketed) {
        in6_addr address{};
        return ::inet_pton(AF_INET6, text.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
    }
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "localhost") return true;
    in_addr address{};
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1 &&
           (ntohl(address.s_addr) >> 24) == 127;
}

// Why `address` cannot be the API's base address, or "" when it can.
std::string addressProblem(std::string_view address, ClientSettings::AddressRule rule) {
    const std::string form =
        "must be an address starting with http:// or https:// and naming a host";
    const std::string shape =
        "must be an address of the form http(s)://host[:port][/path], without user name, "
        "query or fragment";
    // Runs before any splitting, so the later steps deal with printable ASCII. The cast makes
    // UTF-8 bytes compare as 0x80 and above whether or not char is signed.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f)
            return "must hold no space, control character or non-ASCII character";
    const bool plain = startsWith(address, "http://");
    if (!plain && !startsWith(address, "https://")) return form;
    // 7 and 8 are the lengths of the two scheme prefixes. What is left, say "localhost:8080/v1",
    // splits into the authority "localhost:8080" and the path "/v1".
    std::string_view rest = address.substr(plain ? 7 : 8);
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? "" : rest.substr(slash);
    if (authority.empty()) return form;

    std::string_view host = authority;
    std::string_view after; // what follows the host: empty, or ":" and the port
    // An IPv6 address contains colons itself, so it must stand in brackets and the port is looked
    // for after the closing one.
    const bool bracketed = authority.front() == '[';
    if (bracketed) {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return shape;
        // In "[::1]:80" the closing bracket is at index 4, which gives the host "::1" and the rest
        // ":80".
        host = authority.substr(1, close - 1);
        after = authority.substr(close + 1);
        in6_addr ignored{};
        if (::inet_pton(AF_INET6, std::string(host).c_str(), &ignored) != 1) return shape;
    } else {
        // Splitting at the first colon also catches a user name: "user:pw@host" leaves "pw@host"
        // as the port, and "user@host" fails as a host name. A query or fragment right after the
        // host fails in the same way.
        size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        after = colon == std::string_view::npos ? "" : authority.substr(colon);
        if (!isHostName(host)) return shape;
    }
    // A colon with nothing after it is refused too, as an empty port is no port.
    if (!after.empty() && (after.front() != ':' || !isPort(after.substr(1)))) return shape;
    if (!isPath(path)) return shape;
    // Comes last, so a malformed address is reported for its shape first, and isLoopback gets a
    // host that has already been checked.
    if (plain && rule == ClientSettings::AddressRule::PlainHttpOnlyToLoopback &&
        !isLoopback(host, bracketed))
        return "must start with https:// in a release build, unless it names this machine "
               "(localhost, 127.0.0.0/8 or ::1)";
    return "";
}

void requireAddress(Fields& fields, const std::string& key, const std::string& value,
                    ClientSettings::AddressRule rule) {
    if (std::string problem = addressProblem(value, rule); !problem.empty())
        fields.fail(key, problem);
}

} // namespace

// The default rule of Parse, Load and UseServer; a caller can pass the other one explicitly.
ClientSettings::AddressRule ClientSettings::BuildAddressRule() {
#ifdef LORRA_RELEASE_BUILD
    return AddressRule::PlainHttpOnlyToLoopback;
#else
    return AddressRule::AnyHost;
#endif
}

namespace {

// The JSON object of a settings file. A fault names the line, the column and the field it lies
// in, never the text near it: that may be a value.
Json ReadObject(std::string_view text, const std::string& source) {
    using Error = ClientSettings::Error;
    // The keys around the reader's position, one per open object or array ("" before its first
    // key), so that an error can name its field. Only key names are kept, never values.
    std::vector<std::string> trail;
    // Opening an object or array adds an empty slot, a key overwrites the top slot, and closing
    // removes it. While serverConfig's AppKey is read, the trail is "serverConfig", "AppKey".
    auto follow = [&trail](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            trail.emplace_back();
            break;
        case Json::parse_event_t::key:
            if (!trail.empty()) trail.back() = parsed.get<std::string>();
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!trail.empty()) trail.pop_back();
            break;
        default:
            break;
        }
        // False would make the parser drop the element just read.
        return true;
    };
    // Joins the trail with dots, as in "serverConfig.AppKey", and skips the empty slots of arrays
    // and of objects without a key so far.
    auto field = [&trail] {
        std::string path;
        for (const std::string& key : trail)
            if (!key.empty()) path += (path.empty() ? "" : ".") + key;
        return path;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), follow);
    } catch (const Json::parse_error& e) {
        // The library's own message quotes the text near the error, which may be a value.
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
        std::string key = field();
        throw Error("Settings file " + source + ": not valid JSON at line " + std::to_string(line) +
                    ", column " + std::to_string(column) +
                    (key.empty() ? std::string() : " (after field \"" + key + "\")"));
    } catch (const Json::out_of_range&) {
        // The only range error of the reader: a number beyond what a double holds.
        std::string key = field();
        throw Error("Settings file " + source + ": " +
                    (key.empty() ? std::string() : "field \"" + key + "\" ") +
                    "holds a number too large to read");
    }
    // A bare array or number is valid JSON too, but Fields needs keys to look up.
    if (!root.is_object()) throw Error("Settings file " + source + ": must hold a JSON object");
    return root;
}

// Text fields, in the order given (the first fault is the one reported).
void ReadTexts(Fields& fields, std::initializer_list<std::pair<const char*, std::string*>> keys) {
    // Each key here is optional; a value that is not a text still fails.
    for (auto [key, out] : keys) fields.text(key, *out);
}

// A whole number above zero of `unit`.
void ReadPositive(Fields& fields, const std::string& key, long& out, const std::string& unit) {
    // Starts from the current default, so an absent key passes the check below and keeps it, while
    // a given 0 is refused.
    int32_t value = static_cast<int32_t>(out);
    fields.integer(key, value);
    if (value <= 0) fields.fail(key, "must be a positive number of " + unit);
    out = value;
}

void ReadTopFields(Fields& top, ClientSettings& s, ClientSettings::AddressRule rule) {
    top.boolean("bLocalHost", s.bLocalHost);
    top.boolean("bDevelopment", s.bDevelopment);
    top.text("curVersion", s.curVersion);
    top.number("curBundleVersion", s.curBundleVersion);
    ReadTexts(top, {{"simulatedDeviceID", &s.simulatedDeviceID},
                    {"appSKU", &s.appSKU},
                    {"locale", &s.locale},
                    {"BundleID", &s.BundleID},
                    {"ChatPublicID", &s.ChatPublicID},
                    {"configName", &s.configName}});
    top.boolean("bReleaseVersion", s.bReleaseVersion);
    top.text("productionHost", s.productionHost, true);
    // The presence check above lets "" through; this one refuses it for lacking a scheme.
    requireAddress(top, "productionHost", s.productionHost, rule);
    top.text("sandboxHost", s.sandboxHost, true);
    requireAddress(top, "sandboxHost", s.sandboxHost, rule);
    top.text("webHost", s.webHost);
    // Optional: left out or written as "", it skips the address check.
    if (!s.webHost.empty()) requireAddress(top, "webHost", s.webHost, rule);
    top.text("SecretCodeEncrypted", s.SecretCodeEncrypted, true);
    // Decoding serves as a format check at start; the result is dropped and the settings keep the
    // stored form.
    if (!VD_Config::DecodeSecretCode(s.SecretCodeEncrypted))
        top.fail("SecretCodeEncrypted",
                 "must be the code's UTF-16 little-endian bytes as decimal numbers 0 to 255 "
                 "joined by \",\"");

    ReadPositive(top, "httpConnectTimeoutMs", s.httpConnectTimeoutMs, "milliseconds");
    ReadPositive(top, "httpStallSeconds", s.httpStallSeconds, "seconds");
    top.text("httpCaBundle", s.httpCaBundle);
    ReadPositive(top, "httpMaxReplyMB", s.httpMaxReplyMB, "megabytes");
    // Read into a local text because the settings hold two numbers. Empty leaves the size at 0 ×
    // 0.
    std::string window;
    top.text("window", window);
    if (!window.empty() && !ClientSettings::ParseWindowSize(window, s.windowWidth, s.windowHeight))
        top.fail("window", "must be a size WxH, each side from 1 to 16384");
}

void ReadServerConfig(const Json& object, const std::string& source, ClientSettings& s) {
    Fields sf(object, "serverConfig.", source);
    sf.text("AppName", s.serverConfig.AppName);
    sf.text("AppID", s.serverConfig.AppID);
    sf.text("AppKey", s.serverConfig.AppKey, true);
    sf.integer("BonusCredits", s.serverConfig.BonusCredits);
    sf.warnUnused();
}

void ReadCampaignConfig(const Json& object, const std::string& source, ClientSettings& s) {
    Fields cf(object, "campaignConfig.", source);
    CampaignConfig& c = s.campaignConfig;
    ReadTexts(cf, {{"MongoID", &c.MongoID}, {"ID", &c.ID}, {"Key", &c.Key}, {"Secret", &c.Secret}});
    cf.warnUnused();
}

// Keys left out keep the defaults of FacebookAppConfig, such as its Permissions list.
void ReadFacebookConfig(const Json& object, const std::string& source, ClientSettings& s) {
    Fields ff(object, "facebookAppConfig.", source);
    FacebookAppConfig& f = s.facebookAppConfig;
    ReadTexts(ff, {{"FB_AppID", &f.FB_AppID},
                   {"FB_AppSecret", &f.FB_AppSecret},
                   {"FB_AccessToken", &f.FB_AccessToken},
                   {"Permissions", &f.Permissions},
                   {"FB_GraphURL", &f.FB_GraphURL},
                   {"FB_DialogURL", &f.FB_DialogURL},
                   {"FB_RedirectURL", &f.FB_RedirectURL},
                   {"FB_LandingPage", &f.FB_LandingPage},
                   {"FB_SubstituteMailDomain", &f.FB_SubstituteMailDomain}});
    ff.warnUnused();
}

void ReadLinksConfig(const Json& object, const std::string& source, ClientSettings& s) {
    Fields lf(object, "linksConfig.", source);
    LinksConfig& l = s.linksConfig;
    ReadTexts(lf, {{"pictureLink_Heart", &l.pictureLink_Heart},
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
                   {"DirectLink", &l.DirectLink}});
    lf.warnUnused();
}

} // namespace

ClientSettings ClientSettings::Parse(std::string_view text, const std::string& source,
                                     AddressRule rule) {
    // Must stay alive until the end of the function: the readers and section pointers below refer
    // into it.
    const Json root = ReadObject(text, source);
    ClientSettings s;
    Fields top(root, "", source);
    ReadTopFields(top, s, rule);
    // With `required` set, object() throws rather than return null, so the dereference holds.
    ReadServerConfig(*top.object("serverConfig", true), source, s);
    if (const Json* campaign = top.object("campaignConfig"))
        ReadCampaignConfig(*campaign, source, s);
    if (const Json* facebook = top.object("facebookAppConfig"))
        ReadFacebookConfig(*facebook, source, s);
    if (const Json* links = top.object("linksConfig")) ReadLinksConfig(*links, source, s);
    // Comes after the sections are fetched, since fetching one marks its key as used.
    top.warnUnused();
    return s;
}

// A refused address throws before anything is changed. Facebook addresses that begin with the old
// sandbox host get that part replaced and keep the rest. The test for an empty sandboxHost is
// needed because an empty prefix matches every text and would put `address` in front of all four.
void ClientSettings::UseServer(const std::string& address, AddressRule rule) {
    if (std::string problem = addressProblem(address, rule); !problem.empty())
        throw Error("--server " + problem);
    // The Facebook stand-in lives on the local server: its addresses move along with it.
    for (std::string* fb : {&facebookAppConfig.FB_GraphURL, &facebookAppConfig.FB_DialogURL,
                            &facebookAppConfig.FB_RedirectURL, &facebookAppConfig.FB_LandingPage})
        if (!sandboxHost.empty() && fb->rfind(sandboxHost, 0) == 0)
            *fb = address + fb->substr(sandboxHost.size());
    // Must follow the loop, which still compares with the old sandboxHost.
    productionHost = address;
    sandboxHost = address;
}

// "1280x720" gives 1280 and 720. The split is at the first "x"; a second one lands in the height
// and fails the digit test.
bool ClientSettings::ParseWindowSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto side = [](std::string_view digits, int& out) {
        // The length limit keeps n at 99999 or less, so the sum cannot overflow.
        if (digits.empty() || digits.size() > 5) return false;
        int n = 0;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 16384) return false;
        out = n;
        return true;
    };
    int w = 0, h = 0;
    if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
    // Written once both sides are valid, so a failed call leaves the caller's size as it was.
    width = w;
    height = h;
    return true;
}

ClientSettings ClientSettings::Load(const std::filesystem::path& file, AddressRule rule) {
    std::string why;
    auto text = engine::Files::ReadAll(file, kMaxFileBytes, &why);
    if (!text) throw Error("Settings file " + file.string() + ": cannot be read (" + why + ")");
    return Parse(*text, file.string(), rule);
}

ClientSettings ClientSettings::LoadForStart(int argc, const char* const* argv) {
    std::filesystem::path file = Locate(FromCommandLine(argc, argv));
    // Logged before loading, so the log names the chosen file even when Load throws.
    engine::Log::Info("Reading settings from " + file.string());
    return Load(file);
}

std::filesystem::path ClientSettings::Locate(std::string_view commandLineValue) {
    if (!commandLineValue.empty()) return std::filesystem::path(commandLineValue);
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("LORRA_SETTINGS"); env && *env) return env;
    return DefaultFile();
}

std::filesystem::path ClientSettings::DefaultFile() {
    return LORRA_DEFAULT_SETTINGS;
}

std::string ClientSettings::FromCommandLine(int argc, const char* const* argv) {
    const std::string_view option = "--settings";
    // Skips the program's name. The first match wins; a final "--settings" without a value ends in
    // "", the same as no option.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == option && i + 1 < argc) return argv[i + 1];
        // The length test comes first, so the index of "=" is within the argument; "--settingsX"
        // is passed over.
        if (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
            arg[option.size()] == '=')
            return std::string(arg.substr(option.size() + 1));
    }
    return "";
}
