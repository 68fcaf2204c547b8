#include "devserver/DevServer.h"

#include "devserver/ContentSeeder.h"
#include "devserver/Crypto.h"
#include "devserver/Jwt.h"
#include "devserver/StoreError.h"
#include "engine/core/Log.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace devserver {
namespace fs = std::filesystem;

struct DevServer::Call {
    const httplib::Request& req;
    httplib::Response& res;
    std::string method;
    std::string base;
    std::string userId; // set when the request carries a valid access token
    std::string token;

    bool Has(const char* name) const { return req.has_param(name); }
    std::string Param(const char* name) const { return req.get_param_value(name); }
};

namespace {

using Call = DevServer::Call;

std::string Dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

Reply Raw(int code, const Json& body, const std::string& base) {
    Reply r;
    r.code = code;
    r.body = Dump(body);
    ReplaceAll(r.body, kBaseUrlMark, base);
    return r;
}

Reply Ok(const Call& call, const Json& message) {
    return Raw(200, Json{{"code", 200}, {"message", message}}, call.base);
}

Reply Fail(int code, const std::string& message) {
    Reply r;
    r.code = code;
    r.body = Dump(Json{{"code", code}, {"message", message}});
    return r;
}

// A field that must be present and not empty.
std::string Need(const Call& call, const char* name) {
    if (!call.Has(name)) throw StoreError(400, std::string("Missing field \"") + name + "\"");
    std::string value = call.Param(name);
    if (value.empty()) throw StoreError(400, std::string("Field \"") + name + "\" is empty");
    return value;
}

int64_t ParseInteger(const std::string& text, const char* name, int64_t low, int64_t high) {
    try {
        size_t used = 0;
        long long v = std::stoll(text, &used);
        if (used == text.size() && v >= low && v <= high) return v;
    } catch (...) {
    }
    throw StoreError(400, std::string("Field \"") + name + "\" must be a whole number from " +
                              std::to_string(low) + " to " + std::to_string(high));
}

int64_t NeedInteger(const Call& call, const char* name, int64_t low, int64_t high) {
    return ParseInteger(Need(call, name), name, low, high);
}

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Ticks (100 ns since 0001-01-01) divided by 2, as the app fields' "random_seed" counts.
int64_t TickSeed(int64_t unixSeconds) {
    return (unixSeconds + 62135596800LL) * 10'000'000LL / 2;
}

std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool IsPhoneNumber(const std::string& text) {
    size_t digits = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+' && i == 0) continue;
        if (text[i] < '0' || text[i] > '9') return false;
        ++digits;
    }
    return digits >= 6 && digits <= 15;
}

bool IsFieldName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_'))
            return false;
    return true;
}

std::string NeedFieldName(const Call& call) {
    std::string name = Need(call, "custom_data_field");
    if (!IsFieldName(name))
        throw StoreError(400, "custom_data_field must be 1 to 64 letters, digits or '_'");
    return name;
}

// An advert id sent as plain text or as the JSON text of an {"$oid": …} object.
std::string AdvertId(const std::string& text) {
    auto parsed = Json::parse(text, nullptr, false);
    if (parsed.is_object() && parsed.contains("$oid") && parsed["$oid"].is_string())
        return parsed["$oid"];
    if (parsed.is_string()) return parsed;
    return text;
}

Reply Page(int code, const std::string& title, const std::string& bodyHtml) {
    Reply r;
    r.code = code;
    r.http = code;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
             "content=\"width=device-width\"><title>" +
             HtmlEscape(title) + "</title></head><body>" + bodyHtml + "</body></html>";
    return r;
}

} // namespace

DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)), media_(options_.contentDir) {
    fs::create_directories(options_.dataDir);
    options_.store.bonusCredits = options_.settings.bonusCredits;
    store_ = std::make_unique<DevStore>((fs::path(options_.dataDir) / "devserver.db").string(),
                                        options_.store);
    ContentSeeder(*store_, options_.settings, media_).SeedIfNeeded(options_.demoAccountsFile);
    faults_.Configure(options_.fault);
    http_ = std::make_unique<httplib::Server>();
    const int threads = std::max(4, options_.threads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_keep_alive_max_count(1000);
    // Replies are written in several pieces; without this each keep-alive request waits for
    // the peer's delayed acknowledgement.
    http_->set_tcp_nodelay(true);
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
        Dispatch(req, res);
    };
    http_->Get(".*", dispatch);
    http_->Post(".*", dispatch);
    http_->Put(".*", dispatch);
    http_->Delete(".*", dispatch);
    http_->Patch(".*", dispatch);
    http_->Options(".*", dispatch);
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                    std::exception_ptr) {
        res.status = 500;
        res.set_content(R"({"code":500,"message":"Internal server error"})", "application/json");
    });
    RegisterRoutes();
}

DevServer::~DevServer() {
    Stop();
}

int DevServer::Start(const std::string& host, int port) {
    port_ =
        port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
    if (port_ < 0) return -1;
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    return port_;
}

void DevServer::Stop() {
    faults_.Shutdown();
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string DevServer::BaseUrl(const httplib::Request& req) const {
    std::string host = req.get_header_value("Host");
    bool ok = !host.empty() && host.size() <= 255;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            ok = false;
    if (!ok) host = "127.0.0.1:" + std::to_string(port_);
    return "http://" + host;
}

void DevServer::AddRoute(const std::string& method, const std::string& path, Guard guard,
                         Handler handler) {
    routes_[path].methods[method] = {guard, std::move(handler)};
}

void DevServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    if (options_.latencyMs > 0) faults_.Sleep(options_.latencyMs);
    Call call{req, res, req.method == "HEAD" ? "GET" : req.method, BaseUrl(req), {}, {}};

    const FaultMode fault = faults_.Pick(req.path);
    Reply reply;
    bool streamed = false;
    if (fault == FaultMode::Timeout) {
        faults_.WaitForShutdown();
        reply = Fail(503, "Server stopping");
    } else if (fault == FaultMode::ServerError) {
        faults_.Apply(fault, {}, {}, res);
        reply.http = 500;
        reply.code = 500;
        streamed = true;
    } else {
        if (req.has_header("X-HTTP-Method-Override")) {
            std::string wanted = req.get_header_value("X-HTTP-Method-Override");
            for (auto& c : wanted)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (req.method != "POST")
                reply = Fail(400, "X-HTTP-Method-Override is honoured on POST requests only");
            else if (wanted != "PUT" && wanted != "DELETE" && wanted != "PATCH" && wanted != "POST")
                reply = Fail(400, "X-HTTP-Method-Override must be PUT, DELETE or PATCH");
            else
                call.method = wanted;
        }
        if (reply.code == 200) {
            try {
                if (req.path.rfind("/media/", 0) == 0) {
                    // A faulty media reply needs the whole file in hand.
                    reply = ServeMedia(call, res, fault != FaultMode::None);
                    streamed = reply.streamed;
                } else {
                    reply = RouteRequest(call, call.method);
                }
            } catch (const StoreError& e) {
                reply = Fail(e.Code(), e.what());
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("devserver: ") + req.method + " " + req.path +
                                   " failed: " + e.what());
                reply = Fail(500, "Internal server error");
            }
        }
    }
    // The library would cut any body to a requested byte range; ranges apply to media files
    // streamed from disk only, not to envelopes, error replies or broken (fault) replies.
    if (!reply.streamed && !req.ranges.empty()) const_cast<httplib::Request&>(req).ranges.clear();
    if (fault != FaultMode::None && fault != FaultMode::Timeout &&
        fault != FaultMode::ServerError) {
        faults_.Apply(fault, reply.body, reply.contentType, res);
        streamed = true;
    }
    if (!streamed) {
        res.status = reply.http;
        res.set_content(reply.body, reply.contentType);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.1f ms", ms);
    // The path only: the query carries the application's key and secret.
    engine::Log::Info(
        req.method + " " + req.path + " " +
        std::to_string(res.status == -1 ? reply.http : res.status) + " code " +
        std::to_string(reply.code) + " " + timing +
        (fault != FaultMode::None ? std::string(" fault ") + FaultInjector::ModeName(fault) : ""));
}

Reply DevServer::RouteRequest(Call& call, const std::string& method) {
    auto route = routes_.find(call.req.path);
    if (route == routes_.end()) {
        Reply r = Fail(404, "No such path: " + call.req.path);
        if (call.req.path == "/user/authenticate/guest")
            r = Fail(404, "Guest sign-in is served at \"//user/authenticate/guest\" (two slashes)");
        r.http = 404;
        return r;
    }
    auto entry = route->second.methods.find(method);
    if (entry == route->second.methods.end()) {
        std::string allowed;
        for (const auto& [m, unused] : route->second.methods)
            allowed += (allowed.empty() ? "" : ", ") + m;
        Reply r = Fail(405, method + " is not allowed on " + call.req.path +
                                " (allowed: " + allowed + ")");
        r.http = 405;
        call.res.set_header("Allow", allowed);
        return r;
    }
    if (auto refused = CheckGuard(entry->second.first, call)) return *refused;
    return entry->second.second(call);
}

std::optional<Reply> DevServer::CheckGuard(Guard guard, Call& call) {
    switch (guard) {
    case Guard::None:
        return std::nullopt;
    case Guard::AppKeys:
        return CheckAppFields(call, true);
    case Guard::App:
        return CheckAppFields(call, false);
    case Guard::AppUser:
        if (auto refused = CheckAppFields(call, false)) return refused;
        return RequireUser(call, call.Param("access_token"));
    case Guard::Signed:
        return CheckSignedHeaders(call);
    }
    return std::nullopt;
}

std::optional<Reply> DevServer::CheckAppFields(Call& call, bool keysOnly) {
    static const char* const all[] = {"app_id",       "app_key",     "secret_code",
                                      "access_token", "random_seed", "application_code",
                                      "platform",     "bundle_code"};
    const size_t count = keysOnly ? 2 : std::size(all);
    for (size_t i = 0; i < count; ++i)
        if (!call.Has(all[i]))
            return Fail(400, std::string("Missing application field \"") + all[i] + "\"");
    const auto& s = options_.settings;
    bool known = call.Param("app_id") == s.appId &&
                 Crypto::ConstantTimeEquals(call.Param("app_key"), s.appKey) &&
                 (keysOnly || Crypto::ConstantTimeEquals(call.Param("secret_code"), s.secretCode));
    if (!known)
        return Fail(403, "Unknown application: app_id, app_key or secret_code do not match");
    if (keysOnly) return std::nullopt;
    int64_t seed = 0;
    try {
        seed = ParseInteger(call.Param("random_seed"), "random_seed", 0, INT64_MAX);
    } catch (const StoreError& e) {
        return Fail(400, e.what());
    }
    const int64_t now = UnixSeconds();
    if (seed < TickSeed(now - options_.seedToleranceSeconds) ||
        seed > TickSeed(now + options_.seedToleranceSeconds))
        return Fail(400, "random_seed must be the current UTC time in ticks divided by 2");
    try {
        ParseInteger(call.Param("bundle_code"), "bundle_code", INT32_MIN, INT32_MAX);
    } catch (const StoreError& e) {
        return Fail(400, e.what());
    }
    if (call.Param("platform").empty() || call.Param("application_code").empty())
        return Fail(400, "platform and application_code must not be empty");
    call.token = call.Param("access_token");
    if (!call.token.empty()) {
        TokenCheck check = store_->CheckToken(call.token);
        if (check.state == TokenState::Valid) call.userId = check.userId;
    }
    return std::nullopt;
}

std::optional<Reply> DevServer::CheckSignedHeaders(Call& call) {
    const auto& s = options_.settings;
    for (const char* name : {"app_info", "app_auth"})
        if (!call.req.has_header(name))
            return Fail(400, std::string("Missing signed header \"") + name + "\"");
    Json info, auth;
    JwtStatus status = Jwt::Verify(call.req.get_header_value("app_info"), s.secretCode, info);
    if (status != JwtStatus::Valid)
        return Fail(401, std::string("app_info: ") + Jwt::StatusText(status));
    auto claim = [](const Json& claims, const char* name) -> std::string {
        auto it = claims.find(name);
        return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string("\x01");
    };
    if (claim(info, "app_id") != s.appId ||
        !Crypto::ConstantTimeEquals(claim(info, "app_key"), s.appKey) ||
        !Crypto::ConstantTimeEquals(claim(info, "secret_code"), s.secretCode))
        return Fail(403, "app_info does not name this application");
    status = Jwt::Verify(call.req.get_header_value("app_auth"), s.appAuthKey, auth);
    if (status != JwtStatus::Valid)
        return Fail(401, std::string("app_auth: ") + Jwt::StatusText(status));
    for (const char* name : {"access_token", "platform", "application_code"})
        if (!auth.contains(name) || !auth[name].is_string())
            return Fail(400, std::string("app_auth: claim \"") + name + "\" must be a text");
    for (const char* name : {"bundle_code", "random_seed"})
        if (!auth.contains(name) || !auth[name].is_number_integer())
            return Fail(400, std::string("app_auth: claim \"") + name + "\" must be an integer");
    const int64_t seed = auth["random_seed"].get<int64_t>();
    const int64_t now = UnixSeconds();
    if (seed < (now - options_.seedToleranceSeconds) / 2 ||
        seed > (now + options_.seedToleranceSeconds) / 2)
        return Fail(400,
                    "app_auth: random_seed must be the current UTC time in seconds divided by 2");
    return RequireUser(call, auth["access_token"].get<std::string>());
}

std::optional<Reply> DevServer::RequireUser(Call& call, const std::string& token) {
    if (token.empty()) return Fail(401, "Sign-in required: the access token is empty");
    TokenCheck check = store_->CheckToken(token);
    switch (check.state) {
    case TokenState::Valid:
        call.userId = check.userId;
        call.token = token;
        return std::nullopt;
    case TokenState::Unknown:
        return Fail(401, "Unknown access token");
    case TokenState::Revoked:
        return Fail(401, "The access token was revoked by a logout");
    case TokenState::Expired:
        return Fail(402, "The access token has expired");
    }
    return Fail(401, "Unknown access token");
}

Reply DevServer::SignInReply(const std::string& userId, const std::string& token) {
    Json user = store_->User(userId);
    Json player = store_->PlayerOfUser(userId);
    Reply r;
    r.body = Dump(
        Json{{"code", 200}, {"user", user}, {"player", player}, {"token", {{"token", token}}}});
    return r;
}

Reply DevServer::CachedCatalogList(Call& call, const std::string& kind,
                                   const std::string& groupFilter) {
    const std::string orderBy = Need(call, "order_by");
    const int64_t order = NeedInteger(call, "order", -1, 1);
    if (order == 0) throw StoreError(400, "order must be 1 (ascending) or -1 (descending)");
    const int64_t page = NeedInteger(call, "page_index", 0, 100000);
    const int64_t perPage = NeedInteger(call, "count_per_page", 1, 1000);
    if (!DevStore::IsSortKey(orderBy))
        throw StoreError(400, "order_by must be index, created_at, updated_at, title or slug");
    const std::string key = kind + '\n' + groupFilter + '\n' + orderBy + '\n' +
                            std::to_string(order) + '\n' + std::to_string(page) + '\n' +
                            std::to_string(perPage) + '\n' + call.base;
    const uint64_t generation = store_->CatalogGeneration();
    {
        std::lock_guard lock(cacheMutex_);
        if (generation != cacheGeneration_) {
            cache_.clear();
            cacheGeneration_ = generation;
        }
        if (auto it = cache_.find(key); it != cache_.end()) {
            Reply r;
            r.body = *it->second;
            return r;
        }
    }
    Reply r = Ok(
        call, store_->CatalogList(kind, orderBy, order > 0, int(page), int(perPage), groupFilter));
    std::lock_guard lock(cacheMutex_);
    if (cache_.size() > 2000) cache_.clear();
    cache_[key] = std::make_shared<const std::string>(r.body);
    return r;
}

Reply DevServer::ServeMedia(Call& call, httplib::Response& res, bool wholeBody) {
    if (call.method != "GET") {
        Reply r = Fail(405, "Media files are read with GET");
        r.http = 405;
        return r;
    }
    auto file = media_.Resolve(call.req.path.substr(7));
    if (!file) {
        Reply r = Fail(404, "No such media file");
        r.http = 404;
        return r;
    }
    std::error_code ec;
    const size_t size = fs::file_size(*file, ec);
    if (ec) throw std::runtime_error("cannot read the size of " + file->string());
    for (const auto& [first, last] : call.req.ranges) {
        // A range that starts past the end cannot be served.
        bool bad = (first >= 0 && size_t(first) >= size) || (first < 0 && last == 0) ||
                   (first >= 0 && last >= 0 && last < first);
        if (bad) {
            Reply r = Fail(416, "Range not satisfiable");
            r.http = 416;
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return r;
        }
    }
    if (wholeBody) {
        Reply r;
        std::ifstream in(*file, std::ios::binary);
        r.body.assign(std::istreambuf_iterator<char>(in), {});
        r.contentType = MediaFiles::ContentType(*file);
        return r;
    }
    res.set_header("Accept-Ranges", "bytes");
    res.status = call.req.ranges.empty() ? 200 : 206;
    auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
    res.set_content_provider(size, MediaFiles::ContentType(*file),
                             [stream](size_t offset, size_t length, httplib::DataSink& sink) {
                                 char buffer[64 * 1024];
                                 stream->clear();
                                 stream->seekg(static_cast<std::streamoff>(offset));
                                 size_t want = std::min(length, sizeof buffer);
                                 stream->read(buffer, static_cast<std::streamsize>(want));
                                 auto got = stream->gcount();
                                 if (got <= 0) return false;
                                 sink.write(buffer, static_cast<size_t>(got));
                                 return true;
                             });
    Reply r;
    r.http = res.status;
    r.streamed = true;
    return r;
}

void DevServer::RegisterRoutes() {
    DevStore& store = *store_;
    const DevSettings& settings = options_.settings;

    AddRoute("GET", "/check_connection", Guard::None, [](Call& call) {
        return Ok(call, Json{{"status", "ok"}});
    });

    // ------------------------------------------------------------ users
    AddRoute("POST", "//user/authenticate/guest", Guard::App, [this, &store](Call& call) {
        std::string userId = store.GuestSignIn(call.Param("device_id"));
        return SignInReply(userId, store.IssueToken(userId));
    });
    AddRoute("POST", "/user/authenticate", Guard::App, [this, &store](Call& call) {
        std::string userId = store.Authenticate(call.Param("email"), call.Param("password"));
        return SignInReply(userId, store.IssueToken(userId));
    });
    AddRoute("POST", "/user/register", Guard::App, [this, &store](Call& call) {
        Fields fields;
        for (const char* name :
             {"name", "username", "email", "age", "birthday", "gender", "phone_no", "country_code",
              "fb_id", "fb_profile", "password", "platform"})
            fields[name] = call.Param(name);
        std::string userId = store.Register(fields);
        return SignInReply(userId, store.IssueToken(userId));
    });
    AddRoute("POST", "/user/social_authenticate", Guard::App, [this, &store](Call& call) {
        Fields fields;
        for (const char* name : {"email", "age", "fb_id", "fb_profile", "ph_no", "country_code",
                                 "device_id", "platform"})
            fields[name] = call.Param(name);
        std::string userId = store.SocialAuthenticate(fields);
        return SignInReply(userId, store.IssueToken(userId));
    });
    auto authorize = [this, &store](Call& call) {
        if (store.PlayerOfUser(call.userId).value("is_banned", false)) {
            store.RevokeToken(call.token);
            return Fail(401, "This account is banned");
        }
        return SignInReply(call.userId, call.token);
    };
    AddRoute("POST", "/user/authorize", Guard::AppUser, authorize);
    AddRoute("GET", "/user", Guard::AppUser, authorize);
    AddRoute("POST", "/user/logout", Guard::AppUser, [&store](Call& call) {
        store.RevokeToken(call.token);
        return Ok(call, "Signed out");
    });
    AddRoute("POST", "/user/credits", Guard::AppUser, [&store](Call& call) {
        int64_t amount = NeedInteger(call, "credits_to_add", INT32_MIN, INT32_MAX);
        return Ok(call, store.AddUserCredits(call.userId, amount));
    });
    AddRoute("POST", "/user/ph_no", Guard::AppUser, [&store](Call& call) {
        std::string phone = Need(call, "ph_no");
        if (!IsPhoneNumber(phone)) throw StoreError(400, "ph_no is not a phone number");
        return Ok(call, store.SetUserPhone(call.userId, phone, store.IsPhoneVerified(phone)));
    });
    AddRoute("POST", "/sms/verify", Guard::AppUser, [&store](Call& call) {
        std::string phone = Need(call, "ph_no");
        std::string code = Need(call, "code");
        switch (store.CheckPhoneCode(phone, code)) {
        case 200:
            return Ok(call, store.SetUserPhone(call.userId, phone, true));
        case 404:
            return Fail(404, "No verification code was sent to this number");
        case 410:
            return Fail(410, "The verification code has expired");
        case 429:
            return Fail(429, "Too many wrong codes; ask for a new one");
        default:
            return Fail(400, "Wrong verification code");
        }
    });
    AddRoute("POST", "/user/update_fbprofile", Guard::AppUser, [&store](Call& call) {
        return Ok(call,
                  store.UpdateFacebook(call.userId, Need(call, "fb_id"), call.Param("fb_profile")));
    });

    // ------------------------------------------------------------ players
    AddRoute("POST", "/player", Guard::AppUser, [&store](Call& call) {
        return Ok(call, store.UpdatePlayerInfo(call.userId, call.Param("gender"),
                                               call.Param("nickname")));
    });
    AddRoute("GET", "/player", Guard::AppUser, [&store](Call& call) {
        auto player = store.PlayerById(Need(call, "player_id"));
        if (!player) return Fail(404, "Unknown player");
        if ((*player)["user_id"] != call.userId) {
            // Another player's record: its public part only.
            Json shown = Json::object();
            for (const char* name :
                 {"_id", "user_id", "fb_id", "name", "nickname", "credits", "gems", "images"})
                if (player->contains(name)) shown[name] = (*player)[name];
            return Ok(call, shown);
        }
        return Ok(call, *player);
    });
    AddRoute("GET", "/players", Guard::AppUser, [&store](Call& call) {
        int64_t page = NeedInteger(call, "page_index", 0, 100000);
        int64_t perPage = NeedInteger(call, "count_per_page", 1, 200);
        return Ok(call, store.Players(int(page), int(perPage)));
    });
    AddRoute("POST", "/v2/player/credits", Guard::Signed, [&store](Call& call) {
        int64_t amount = NeedInteger(call, "credits_to_add", INT32_MIN, INT32_MAX);
        return Ok(call, store.AddPlayerCredits(call.userId, amount, call.Param("iap_id")));
    });
    AddRoute("POST", "/v2/player/gems", Guard::Signed, [&store](Call& call) {
        int64_t amount = NeedInteger(call, "gems_to_add", INT32_MIN, INT32_MAX);
        return Ok(call, store.ChangePlayer(call.userId, [amount](Json& p) {
            int64_t balance = p.value("gems", int64_t(0)) + amount;
            if (balance < 0) throw StoreError(400, "Not enough gems");
            if (balance > INT32_MAX) throw StoreError(400, "The balance would exceed its limit");
            p["gems"] = balance;
        }));
    });
    AddRoute("POST", "/v2.1/player/custom_data/increase", Guard::Signed, [&store](Call& call) {
        std::string field = NeedFieldName(call);
        int64_t amount = NeedInteger(call, "amount", INT32_MIN, INT32_MAX);
        return Ok(call, store.ChangePlayer(call.userId, [&](Json& p) {
            Json& data = p["custom_data"];
            if (!data.is_object()) data = Json::object();
            if (data.contains(field) && !data[field].is_number_integer())
                throw StoreError(400, "custom_data." + field + " is not a number");
            data[field] = data.value(field, int64_t(0)) + amount;
        }));
    });
    AddRoute("POST", "/v2.1/player/custom_data", Guard::Signed, [&store](Call& call) {
        std::string field = NeedFieldName(call);
        if (!call.Has("data")) throw StoreError(400, "Missing field \"data\"");
        std::string text = call.Param("data");
        Json value = Json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text; // a plain text value
        return Ok(call, store.ChangePlayer(call.userId, [&](Json& p) {
            if (!p["custom_data"].is_object()) p["custom_data"] = Json::object();
            p["custom_data"][field] = value;
        }));
    });
    AddRoute("POST", "/v2.1/player/custom_data/string/increase", Guard::Signed,
             [&store](Call& call) {
                 std::string field = NeedFieldName(call);
                 std::string val = Need(call, "val");
                 return Ok(call, store.ChangePlayer(call.userId, [&](Json& p) {
                     Json& data = p["custom_data"];
                     if (!data.is_object()) data = Json::object();
                     Json& list = data[field];
                     if (list.is_null()) list = Json::array();
                     if (!list.is_array())
                         throw StoreError(400, "custom_data." + field + " is not a list");
                     if (std::find(list.begin(), list.end(), Json(val)) == list.end())
                         list.push_back(val);
                 }));
             });
    AddRoute("POST", "/v2.1/player/custom_data/string/remove", Guard::Signed, [&store](Call& call) {
        std::string field = NeedFieldName(call);
        std::string val = Need(call, "val");
        return Ok(call, store.ChangePlayer(call.userId, [&](Json& p) {
            Json& data = p["custom_data"];
            auto list = data.is_object() ? data.find(field) : data.end();
            if (!data.is_object() || list == data.end() || !list->is_array())
                throw StoreError(404, "custom_data." + field + " holds no list");
            auto it = std::find(list->begin(), list->end(), Json(val));
            if (it == list->end())
                throw StoreError(404, "\"" + val + "\" is not in custom_data." + field);
            list->erase(it);
        }));
    });
    AddRoute("GET", "/combination/check_application", Guard::App, [&store](Call& call) {
        for (const char* name : {"hours_difference_daily_bonus", "hours_difference_hourly_bonus",
                                 "hours_difference_daily_quest"})
            NeedInteger(call, name, 0, 100000);
        Need(call, "country_code");
        auto app = store.Config("application", "self");
        return Raw(200, Json{{"code", 200}, {"application", app ? *app : Json::object()}},
                   call.base);
    });
    AddRoute("GET", "/combination/leaderboards", Guard::App, [&store](Call& call) {
        Need(call, "country_code");
        return Ok(call, Json{{"credits", store.Leaderboard(20)}});
    });

    // ------------------------------------------------------------ catalog
    struct ListRoute {
        const char* path;
        const char* kind;
    };
    for (ListRoute list :
         {ListRoute{"/audio_groups", "audio_group"}, ListRoute{"/audio_contents", "audio_content"},
          ListRoute{"/video_groups", "video_group"}, ListRoute{"/video_contents", "video_content"},
          ListRoute{"/facebook_shares", "facebook_share"}, ListRoute{"/notes", "note"}}) {
        std::string kind = list.kind;
        AddRoute("GET", list.path, Guard::App,
                 [this, kind](Call& call) { return CachedCatalogList(call, kind, {}); });
    }
    struct DetailRoute {
        const char* path;
        const char* kind;
        const char* field;
    };
    for (DetailRoute detail :
         {DetailRoute{"/audio_group", "audio_group", "audio_group_id"},
          DetailRoute{"/audio_content", "audio_content", "audio_content_id"},
          DetailRoute{"/video_group", "video_group", "video_group_id"},
          DetailRoute{"/video_content", "video_content", "video_content_id"},
          DetailRoute{"/facebook_share", "facebook_share", "facebook_share_id"},
          DetailRoute{"/education/content/details", "education_content", "content_id"},
          DetailRoute{"/education/definition/details", "education_definition", "definition_id"},
          DetailRoute{"/education/formula/details", "education_formula", "formula_id"},
          DetailRoute{"/education/short_question/details", "education_short_question",
                      "short_question_id"},
          DetailRoute{"/education/essay/details", "education_essay", "essay_id"},
          DetailRoute{"/education/poem/details", "education_poem", "poem_id"},
          DetailRoute{"/education/question/details", "education_question", "question_id"}}) {
        std::string kind = detail.kind, field = detail.field;
        AddRoute("GET", detail.path, Guard::App, [&store, kind, field](Call& call) {
            auto item = store.CatalogItem(kind, Need(call, field.c_str()));
            if (!item) return Fail(404, "No " + kind + " with this " + field);
            return Ok(call, *item);
        });
    }
    // Education lists: filtered in memory (the demo catalog is small), then paged.
    for (ListRoute list : {ListRoute{"/education/contents", "education_content"},
                           ListRoute{"/education/definitions", "education_definition"},
                           ListRoute{"/education/formulas", "education_formula"},
                           ListRoute{"/education/short_questions", "education_short_question"},
                           ListRoute{"/education/essays", "education_essay"},
                           ListRoute{"/education/poems", "education_poem"},
                           ListRoute{"/education/questions", "education_question"},
                           ListRoute{"/education/chapters", "education_chapter"},
                           ListRoute{"/education/glossaries", "education_glossary"}}) {
        std::string kind = list.kind;
        AddRoute("GET", list.path, Guard::App, [&store, kind](Call& call) {
            const std::string orderBy = Need(call, "order_by");
            const int64_t order = NeedInteger(call, "order", -1, 1);
            const int64_t page = NeedInteger(call, "page_index", 0, 100000);
            const int64_t perPage = NeedInteger(call, "count_per_page", 1, 1000);
            if (order == 0) throw StoreError(400, "order must be 1 (ascending) or -1 (descending)");
            bool withBodies = true;
            if (call.Has("is_body_included")) {
                std::string flag = call.Param("is_body_included");
                if (flag != "true" && flag != "false")
                    throw StoreError(400, "is_body_included must be the text true or false");
                withBodies = flag == "true";
            }
            Json all = store.CatalogList(kind, orderBy, order > 0, 0, 100000);
            std::string search = call.Param("search_string");
            for (auto& c : search)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::string subjectId = call.Param("subject_id"),
                              subjectSlug = call.Param("subject_slug");
            Json picked = Json::array();
            for (auto& item : all) {
                if (!subjectId.empty() && item.value("subject_id", std::string()) != subjectId)
                    continue;
                if (!subjectSlug.empty() &&
                    item.value("subject_slug", std::string()) != subjectSlug)
                    continue;
                if (!search.empty()) {
                    std::string text = Dump(item);
                    for (auto& c : text)
                        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    if (text.find(search) == std::string::npos) continue;
                }
                if (!withBodies)
                    for (const char* b : {"bodies", "bodies_en", "bodies_mm"}) item.erase(b);
                picked.push_back(item);
            }
            Json pageItems = Json::array();
            for (int64_t i = page * perPage;
                 i < std::min<int64_t>(picked.size(), (page + 1) * perPage); ++i)
                pageItems.push_back(picked[size_t(i)]);
            return Ok(call, pageItems);
        });
    }

    // ------------------------------------------------------------ downloadable contents
    auto typeList = [](Call& call, Json items) {
        const std::string type = call.Param("type");
        const int64_t page = NeedInteger(call, "page_index", 0, 100000);
        const int64_t perPage = NeedInteger(call, "count_per_page", 1, 1000);
        Json picked = Json::array();
        for (auto& item : items)
            if (type.empty() || item.value("type", std::string()) == type) picked.push_back(item);
        Json out = Json::array();
        for (int64_t i = page * perPage; i < std::min<int64_t>(picked.size(), (page + 1) * perPage);
             ++i)
            out.push_back(picked[size_t(i)]);
        return Ok(call, out);
    };
    AddRoute("GET", "/v1.1/downloadable_contents", Guard::App, [&store, typeList](Call& call) {
        const std::string orderBy = Need(call, "order_by");
        const int64_t order = NeedInteger(call, "order", -1, 1);
        if (order == 0) throw StoreError(400, "order must be 1 (ascending) or -1 (descending)");
        return typeList(call, store.CatalogList("downloadable", orderBy, order > 0, 0, 100000));
    });
    AddRoute("GET", "/player/downloadable_contents", Guard::AppUser,
             [&store, typeList](Call& call) {
                 Need(call, "order_by");
                 return typeList(call, store.PlayerDownloadables(call.userId));
             });
    AddRoute("POST", "/player/downloadable_contents", Guard::AppUser, [&store](Call& call) {
        store.AddPlayerDownloadable(call.userId, Need(call, "downloadable_content_id"));
        return Ok(call, store.PlayerDownloadables(call.userId));
    });
    AddRoute("POST", "/player/downloadable_content/remove", Guard::AppUser, [&store](Call& call) {
        store.RemovePlayerDownloadable(call.userId, Need(call, "downloadable_content_id"));
        return Ok(call, store.PlayerDownloadables(call.userId));
    });

    // ------------------------------------------------------------ configuration
    auto config = [&store](const char* kind) {
        std::string k = kind;
        return [&store, k](Call& call) {
            auto doc = store.Config(k, Need(call, "slug"));
            if (!doc) return Fail(404, "No " + k + " with this slug");
            return Ok(call, *doc);
        };
    };
    AddRoute("GET", "/configurations", Guard::App, config("configuration"));
    AddRoute("GET", "/settings", Guard::App, config("setting"));
    AddRoute("GET", "/applications", Guard::App, [&store](Call& call) {
        auto app = store.Config("application", "self");
        return Ok(call, app ? *app : Json::object());
    });

    // ------------------------------------------------------------ analytics
    AddRoute("POST", "/analytics/events", Guard::AppUser, [&store](Call& call) {
        std::string eventId = Need(call, "event_id");
        std::string type = Need(call, "type");
        if (eventId.size() > 128 || type.size() > 64)
            throw StoreError(400, "event_id or type is too long");
        Json data = Json::parse(call.Param("data"), nullptr, false);
        if (!data.is_object()) throw StoreError(400, "data must be the JSON text of an object");
        store.AddAnalytics(call.userId, eventId, type, data);
        // The app keeps the reply's object as its stored user.
        return Ok(call, store.User(call.userId));
    });
    AddRoute("GET", "/analytics/events", Guard::AppUser,
             [&store](Call& call) { return Ok(call, store.Analytics(call.userId)); });
    AddRoute("GET", "/analytics/events/all", Guard::AppUser, [&store](Call& call) {
        // Everyone's events, without the account ids of other users.
        Json events = store.AllAnalytics(500);
        for (auto& e : events)
            if (e["user_id"] != call.userId) e.erase("user_id");
        return Ok(call, events);
    });

    // ------------------------------------------------------------ adverts
    AddRoute("GET", "/advertisements/all", Guard::App, [&store, &settings](Call& call) {
        if (call.Param("campaign_id") != settings.campaignId ||
            !Crypto::ConstantTimeEquals(call.Param("campaign_key"), settings.campaignKey))
            return Fail(403, "Unknown campaign: campaign_id or campaign_key do not match");
        return Ok(call, store.CatalogList("advertisement", "index", true, 0, 1000));
    });
    AddRoute("POST", "/advertisements/increase_interstitial_view_count", Guard::App,
             [&store](Call& call) {
                 return Ok(call, store.IncreaseAdCounter(Need(call, "advertisement_id"),
                                                         AdCounter::InterstitialView, 1));
             });
    AddRoute("POST", "/advertisements/increase_interstitial_click_count", Guard::App,
             [&store](Call& call) {
                 return Ok(call, store.IncreaseAdCounter(Need(call, "advertisement_id"),
                                                         AdCounter::InterstitialClick, 1));
             });
    AddRoute("POST", "/advertisements/increase_view_count", Guard::App, [&store](Call& call) {
        std::string id = AdvertId(Need(call, "_id"));
        int count = int(NeedInteger(call, "count_to_add", 1, 1000));
        return Ok(call, store.IncreaseAdCounter(id, AdCounter::View, count));
    });
    AddRoute("POST", "/advertisements/increase_click_count", Guard::App,
             [&store, &settings](Call& call) {
                 std::string id = AdvertId(Need(call, "_id"));
                 if (Need(call, "campaign_id") != settings.campaignMongoId)
                     return Fail(403, "campaign_id is not this application's campaign");
                 int count = int(NeedInteger(call, "count_to_add", 1, 1000));
                 return Ok(call, store.IncreaseAdCounter(id, AdCounter::Click, count));
             });

    // ------------------------------------------------------------ web pages
    AddRoute("GET", "/applink/facebook_shares", Guard::AppKeys, [&store](Call& call) {
        auto share = store.CatalogItem("facebook_share", Need(call, "facebook_share_id"));
        if (!share) return Page(404, "Not found", "<p>This share no longer exists.</p>");
        store.CountShareLinkHit((*share)["_id"]["$oid"]);
        std::string image = share->value("image_url", std::string());
        ReplaceAll(image, kBaseUrlMark, call.base);
        Reply r = Page(200, share->value("title", std::string()),
                       "<h1>" + HtmlEscape(share->value("title", std::string())) + "</h1><p>" +
                           HtmlEscape(share->value("description", std::string())) + "</p>");
        r.body.insert(r.body.find("</head>"),
                      "<meta property=\"og:title\" content=\"" +
                          HtmlEscape(share->value("title", std::string())) +
                          "\"><meta property=\"og:description\" content=\"" +
                          HtmlEscape(share->value("description", std::string())) +
                          "\"><meta property=\"og:image\" content=\"" + HtmlEscape(image) + "\">");
        return r;
    });
    auto accountKit = [&store](Call& call) {
        // The phone-verification page the app opens in a web view. There is no SMS here: the
        // demo page shows the code it would have sent.
        const std::string phone = call.Param("ph_no");
        const std::string form =
            "<form method=\"post\" action=\"/account_kit\"><input type=\"hidden\" "
            "name=\"ph_no\" value=\"" +
            HtmlEscape(phone) + "\">";
        if (!IsPhoneNumber(phone))
            return Page(400, "Phone number",
                        "<h1>Verify your phone number</h1><p>\"" + HtmlEscape(phone) +
                            "\" is not a phone number.</p>");
        if (call.method == "GET" || !call.Has("code")) {
            std::string code = store.IssuePhoneCode(phone);
            return Page(
                200, "Verify your phone number",
                "<h1>Verify your phone number</h1><p>A code was sent to " + HtmlEscape(phone) +
                    ". (Development server: the code is <b id=\"code\">" + code + "</b>.)</p>" +
                    form +
                    "<input name=\"code\" inputmode=\"numeric\"><button>Confirm</button></form>");
        }
        switch (store.CheckPhoneCode(phone, call.Param("code"))) {
        case 200:
            return Page(200, "Verify your phone number",
                        "<h1>Verify your phone number</h1><p>Your phone number " +
                            HtmlEscape(phone) + " is verified.</p>");
        case 410:
        case 429:
        case 404:
            return Page(400, "Verify your phone number",
                        "<h1>Verify your phone number</h1><p>This code can no longer be used. <a "
                        "href=\"/account_kit?ph_no=" +
                            (phone[0] == '+' ? "%2B" + phone.substr(1) : phone) +
                            "\">Send a new code</a>.</p>");
        default:
            return Page(
                400, "Verify your phone number",
                "<h1>Verify your phone number</h1><p>That code is wrong; try again.</p>" + form +
                    "<input name=\"code\" inputmode=\"numeric\"><button>Confirm</button></form>");
        }
    };
    AddRoute("GET", "/account_kit", Guard::None, accountKit);
    AddRoute("POST", "/account_kit", Guard::None, accountKit);
}

} // namespace devserver
