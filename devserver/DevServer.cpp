/*
 * Runs a local HTTP server that answers an app's REST calls from a database, a media folder and a
 * table of routes. The constructor opens and seeds the store and fills the route table, all before
 * Start begins to listen. A request then passes through Dispatch: added latency, choice of a
 * fault, method override, a media file or a guarded route, and finally the fault, compression and
 * a log line. Guard checks return an empty optional to let a request pass and a Reply to refuse
 * it; on the way they fill in the Call's user and token for the handler that runs next.
 */
#include "devserver/DevServer.h"

#include "devserver/ContentSeeder.h"
#include "devserver/Crypto.h"
#include "devserver/Jwt.h"
#include "devserver/Log.h"
#include "devserver/StoreError.h"
#include "devserver/net/Compression.h"
#include "devserver/net/HttpServer.h"
#include "devserver/routes/Routes.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace devserver {
namespace fs = std::filesystem;

namespace {

int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Ticks (100 ns since 0001-01-01) divided by 2, as the app fields' "random_seed" counts.
int64_t TickSeed(int64_t unixSeconds) {
    // Moves the count from 1970 back to year 1, then turns seconds into half ticks. Unix time 0
    // gives 310,677,984,000,000,000, and each further second adds 5,000,000. For present-day times
    // the product before the division is near 6.4e17, well inside 64 bits.
    return (unixSeconds + 62135596800LL) * 10'000'000LL / 2;
}

// Why the HTTP library refused a request before it reached a route.
std::string RefusalText(int status) {
    switch (status) {
    case 400:
        return "The request cannot be read";
    case 404:
        return "No such path";
    case 413:
        return "The request body is too large";
    case 414:
        return "The request address is too long";
    case 415:
        return "The request body is in an encoding this server does not read";
    case 416:
        return "The Range header cannot be read";
    default:
        return "The request was refused";
    }
}

} // namespace

// The class declares options_ before media_, so media_ reads contentDir from the member already
// moved into place. Swapping those two declarations would hand it an unconstructed string.
DevServer::DevServer(DevServerOptions options)
    : options_(std::move(options)), media_(options_.contentDir) {
    Log::SetLevel(options_.logLevel);
    fs::create_directories(options_.dataDir);
    // The store receives its options when it is constructed, so the bonus from the settings has to
    // be copied in before that.
    options_.store.bonusCredits = options_.settings.bonusCredits;
    store_ = std::make_unique<DevStore>((fs::path(options_.dataDir) / "devserver.db").string(),
                                        options_.store);
    ContentSeeder(*store_, options_.settings, media_).SeedIfNeeded(options_.demoAccountsFile);
    faults_.Configure(options_.fault);
    ConnectionLimits limits;
    // A thread setting below 4 is raised: 1 gives 4 workers, 64 stays 64.
    limits.workers = std::max(4, options_.threads);
    limits.maxBodyBytes = options_.maxBodyBytes;
    limits.readTimeoutMs = options_.readTimeoutMs;
    limits.writeTimeoutMs = options_.writeTimeoutMs;
    limits.idleTimeoutMs = options_.idleTimeoutMs;
    http_ = std::make_unique<HttpServer>(limits);
    // The library's default also sets SO_REUSEPORT, with which a second server binds the same
    // port and the kernel splits the connections between the two (and their databases).
    http_->set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    auto dispatch = [this](const httplib::Request& req, httplib::Response& res) {
        Dispatch(req, res);
    };
    // The library hands HEAD requests to the GET handlers, so they arrive in Dispatch as well,
    // still with method "HEAD".
    http_->Get(".*", dispatch);
    http_->Post(".*", dispatch);
    http_->Put(".*", dispatch);
    http_->Delete(".*", dispatch);
    http_->Patch(".*", dispatch);
    http_->Options(".*", dispatch);
    // The library answers some requests itself, before any route runs, with a bare status: the
    // reply gets the envelope every other reply has. A "Range" header it cannot parse on a GET
    // is ignored instead (RFC 9110), as one in a unit other than bytes must be.
    http_->set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            // The library calls this for error replies from routes too. Those already have a body
            // or a content provider and must go out as they are.
            if (!res.body.empty() || res.content_provider_)
                return httplib::Server::HandlerResponse::Unhandled;
            auto& ranges = const_cast<httplib::Request&>(req).ranges;
            ranges.clear();
            // With the ranges cleared above, the request is dispatched as one that never asked for
            // a range. Other methods get the 416 refusal below.
            if (res.status == 416 && (req.method == "GET" || req.method == "HEAD")) {
                Dispatch(req, res);
                return httplib::Server::HandlerResponse::Handled;
            }
            // A refusal is short: never compressed.
            const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
            const Reply reply = FailHttp(res.status, RefusalText(res.status));
            res.set_content(reply.body, reply.contentType);
            if (Log::Level() <= spdlog::level::info)
                Log::Info(req.method + " " + req.path + " " + std::to_string(res.status) +
                          " code " + std::to_string(res.status) + " refused before routing");
            return httplib::Server::HandlerResponse::Handled;
        }));
    // Dispatch turns what a route or media file throws into a reply itself; this handler catches
    // exceptions from outside that block. The body is a fixed text, so no exception detail reaches
    // the client.
    http_->set_exception_handler([](const httplib::Request& req, httplib::Response& res,
                                    std::exception_ptr) {
        const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
        res.status = 500;
        res.set_content(R"({"code":500,"message":"Internal server error"})", "application/json");
    });
    // The platform's check of a Facebook sign-in: the stand-in's token check, answered here.
    AddUserRoutes(routes_, *store_, [this](const std::string& token, const std::string& fbId) {
        // All three must hold: the token is valid, belongs to the configured app and belongs to
        // the user being signed in. A valid token of user "7" sent with fbId "8" is refused. A
        // field absent from the data counts as false or as an empty text.
        const Json data = FacebookStandIn::CheckReply(facebook_.Check(token));
        return data.value("is_valid", false) &&
               data.value("app_id", std::string()) == options_.settings.facebookAppId &&
               data.value("user_id", std::string()) == fbId;
    });
    AddPlayerRoutes(routes_, *store_);
    AddCatalogRoutes(routes_, *store_);
    AddEducationRoutes(routes_, *store_);
    AddConfigurationRoutes(routes_, *store_);
    AddAnalyticsRoutes(routes_, *store_);
    AddAdvertRoutes(routes_, *store_, options_.settings);
    AddWebPageRoutes(routes_, *store_);
    AddFacebookRoutes(routes_, facebook_, options_.settings);
}

DevServer::~DevServer() {
    Stop();
}

int DevServer::Start(const std::string& host, int port) {
    // Cleared first so that a value left by an earlier call is not reported as the reason for this
    // failure. It is copied right after the call because later library calls may change it; 0
    // means no reason was given.
    errno = 0;
    port_ = http_->Start(host, port);
    if (port_ < 0) {
        const int error = errno;
        bindError_ = error == EADDRINUSE ? "the port is in use (is another server running on it?)"
                     : error != 0        ? std::strerror(error)
                                         : "the address cannot be bound";
        return -1;
    }
    return port_;
}

// Requests waiting in an added delay or a "timeout" fault are woken before the HTTP server is shut
// down, so they do not hold their workers through it. The destructor calls this again after an
// explicit Stop, so both steps must bear being repeated.
void DevServer::Stop() {
    faults_.Shutdown();
    if (http_) http_->Shutdown();
}

// The Host header is text chosen by the client, so it is used only when it is 1 to 255 characters
// long and made of letters, digits and the signs of a host, port or bracketed IPv6 address. A
// value such as "a/b" falls back to the loopback address with the bound port.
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

void DevServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    // The wait goes through the injector so that Stop can cut it short; the request is answered
    // either way. The clock started earlier, so the logged time includes this delay.
    if (options_.latencyMs > 0 && req.path != FaultInjector::kReadyPath)
        faults_.Sleep(options_.latencyMs);
    // HEAD is looked up as GET, while req.method keeps the original for the log and the override
    // check.
    Call call{req, res, req.method == "HEAD" ? "GET" : req.method, BaseUrl(req), {}, {}};

    // Picked once per request, since the choice may be a random draw and the steps below must
    // agree on it.
    const FaultMode fault = faults_.Pick(req.path);
    Reply reply;
    bool streamed = false;
    // Holds this worker until the server stops. No route runs, so the request changes nothing in
    // the store.
    if (fault == FaultMode::Timeout) {
        faults_.WaitForShutdown();
        reply = Fail(503, "Server stopping");
    } else if (fault == FaultMode::ServerError) {
        // The route is skipped here too. Apply fills in the whole response, reply.http and
        // reply.code serve the log line, and `streamed` keeps the code below from overwriting the
        // response.
        faults_.Apply(fault, {}, {}, res);
        reply.http = 500;
        reply.code = 500;
        streamed = true;
    } else {
        if (req.has_header("X-HTTP-Method-Override")) {
            std::string wanted = req.get_header_value("X-HTTP-Method-Override");
            // toupper is undefined for negative values, which a plain char can hold, hence the
            // cast. "delete" becomes "DELETE" before it is compared.
            for (auto& c : wanted)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (req.method != "POST")
                reply = Fail(400, "X-HTTP-Method-Override is honoured on POST requests only");
            else if (wanted != "PUT" && wanted != "DELETE" && wanted != "PATCH" && wanted != "POST")
                reply = Fail(400, "X-HTTP-Method-Override must be PUT, DELETE or PATCH");
            else
                call.method = wanted;
        }
        // Code 200 means that the override check refused nothing.
        if (reply.code == 200) {
            try {
                // Media paths bypass the route table and its guards, so they need neither
                // application fields nor a token.
                if (req.path.rfind("/media/", 0) == 0) {
                    // A faulty media reply needs the whole file in hand.
                    reply = ServeMedia(call, res, fault != FaultMode::None);
                    streamed = reply.streamed;
                } else {
                    reply = RouteRequest(call);
                }
            } catch (const StoreError& e) {
                // A store's refusal reaches the client with its own code and text. For other
                // exceptions the detail goes to the log and the client sees a general 500.
                reply = Fail(e.Code(), e.what());
            } catch (const std::exception& e) {
                Log::Error(std::string("devserver: ") + req.method + " " + req.path +
                           " failed: " + e.what());
                reply = Fail(500, "Internal server error");
            }
        }
    }
    // The library would cut any body to a requested byte range; ranges apply to media files
    // streamed from disk only, not to envelopes, error replies or broken (fault) replies.
    if (!reply.streamed && !req.ranges.empty()) const_cast<httplib::Request&>(req).ranges.clear();
    // Drop, Slow, Truncate and Garbage act on a finished reply: the route has already run, and
    // what it changed in the store stays changed even though the client gets a broken answer.
    if (fault != FaultMode::None && fault != FaultMode::Timeout &&
        fault != FaultMode::ServerError) {
        faults_.Apply(fault, reply.Body(), reply.contentType, res);
        streamed = true;
    }
    // The library would compress every reply afresh, with brotli when it is offered (as the
    // app's client does): compression is decided here instead.
    const std::string acceptEncoding = req.get_header_value("Accept-Encoding");
    // The value was copied just before for AcceptsGzip; removing the header keeps the library from
    // compressing the body a second time.
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    if (!streamed) {
        res.status = reply.http;
        // "Vary" is set on the uncompressed answer as well, because a cache must not give a stored
        // copy to a client that accepts different encodings. Bodies below kCompressFromBytes go
        // out plain, and a ready-made gzipped body is used in place of compressing again.
        if (IsCompressible(reply.contentType)) {
            res.set_header("Vary", "Accept-Encoding");
            if (reply.Body().size() >= kCompressFromBytes && AcceptsGzip(acceptEncoding)) {
                res.set_header("Content-Encoding", "gzip");
                res.set_content(reply.gzipped ? *reply.gzipped : Gzip(reply.Body()),
                                reply.contentType);
            } else {
                res.set_content(reply.Body(), reply.contentType);
            }
        } else {
            res.set_content(reply.Body(), reply.contentType);
        }
    }
    // Leaves before the log text is built when info lines are off. In that text a status of -1,
    // the library's mark for "not set", is replaced by reply.http; Drop and Slow faults leave it
    // unset.
    if (Log::Level() > spdlog::level::info) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.1f ms", ms);
    // The path only: the query carries the application's key and secret.
    Log::Info(
        req.method + " " + req.path + " " +
        std::to_string(res.status == -1 ? reply.http : res.status) + " code " +
        std::to_string(reply.code) + " " + timing +
        (fault != FaultMode::None ? std::string(" fault ") + FaultInjector::ModeName(fault) : ""));
}

// On a miss, Find supplies the finished refusal and, where there are any, the methods for the
// "Allow" header. The guard runs before the handler, so a handler behind AppUser or Signed can
// count on call.userId and call.token.
Reply DevServer::RouteRequest(Call& call) {
    Reply refusal;
    std::string allowed;
    const RouteTable::Route* route = routes_.Find(call.req.path, call.method, refusal, allowed);
    if (!route) {
        if (!allowed.empty()) call.res.set_header("Allow", allowed);
        return refusal;
    }
    if (auto refused = CheckGuard(route->guard, call)) return *refused;
    return route->handler(call);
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
        // The application is checked first, so an unknown one is refused before its token matters.
        // CheckAppFields tolerates a bad token; RequireUser then refuses it.
        if (auto refused = CheckAppFields(call, false)) return refused;
        return RequireUser(call, call.Param("access_token"));
    case Guard::Signed:
        return CheckSignedHeaders(call);
    }
    return std::nullopt;
}

std::optional<Reply> DevServer::CheckAppFields(Call& call, bool keysOnly) {
    // Order matters: with keysOnly the loop reads just the first two names, so app_id and app_key
    // must stay in front.
    static const char* const all[] = {"app_id",       "app_key",     "secret_code",
                                      "access_token", "random_seed", "application_code",
                                      "platform",     "bundle_code"};
    const size_t count = keysOnly ? 2 : std::size(all);
    // This asks for presence only. An empty access_token passes and means nobody is signed in;
    // platform and application_code are tested for emptiness further down.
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
        // ParseInteger reports bad input by throwing. It is caught here so that the answer is 400
        // whatever code the exception carries.
        seed = ParseInteger(call.Param("random_seed"), "random_seed", 0, INT64_MAX);
    } catch (const StoreError& e) {
        return Fail(400, e.what());
    }
    const int64_t now = UnixSeconds();
    // Both ends are inclusive. The default tolerance of 172,800 seconds allows 864,000,000,000
    // half ticks on either side of now.
    if (seed < TickSeed(now - options_.seedToleranceSeconds) ||
        seed > TickSeed(now + options_.seedToleranceSeconds))
        return Fail(400, "random_seed must be the current UTC time in ticks divided by 2");
    try {
        // Only the form and the 32-bit range are checked; the parsed number is not kept.
        ParseInteger(call.Param("bundle_code"), "bundle_code", INT32_MIN, INT32_MAX);
    } catch (const StoreError& e) {
        return Fail(400, e.what());
    }
    if (call.Param("platform").empty() || call.Param("application_code").empty())
        return Fail(400, "platform and application_code must not be empty");
    call.token = call.Param("access_token");
    // A token that is unknown, revoked or expired is not refused here: call.token keeps it but
    // call.userId is left unset. Handlers behind Guard::App must therefore cope with a request
    // that has no user.
    if (!call.token.empty()) {
        TokenCheck check = store_->Users().CheckToken(call.token);
        if (check.state == TokenState::Valid) call.userId = check.userId;
    }
    return std::nullopt;
}

// Two signed tokens are checked in turn: "app_info" names the application and is verified with
// secretCode, "app_auth" carries the caller's fields and is verified with appAuthKey. Claims are
// read only after the signature around them has been verified.
std::optional<Reply> DevServer::CheckSignedHeaders(Call& call) {
    const auto& s = options_.settings;
    for (const char* name : {"app_info", "app_auth"})
        if (!call.req.has_header(name))
            return Fail(400, std::string("Missing signed header \"") + name + "\"");
    Json info, auth;
    JwtStatus status = Jwt::Verify(call.req.get_header_value("app_info"), s.secretCode, info);
    if (status != JwtStatus::Valid)
        return Fail(401, std::string("app_info: ") + Jwt::StatusText(status));
    // A claim that is missing or not a text becomes a single control character, which keeps it
    // distinct from a claim that is present but empty.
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
    // Types are checked before the values are read, because reading a claim as the wrong type
    // throws and would turn the client's mistake into a 500.
    for (const char* name : {"access_token", "platform", "application_code"})
        if (!auth.contains(name) || !auth[name].is_string())
            return Fail(400, std::string("app_auth: claim \"") + name + "\" must be a text");
    for (const char* name : {"bundle_code", "random_seed"})
        if (!auth.contains(name) || !auth[name].is_number_integer())
            return Fail(400, std::string("app_auth: claim \"") + name + "\" must be an integer");
    const int64_t seed = auth["random_seed"].get<int64_t>();
    const int64_t now = UnixSeconds();
    // This seed counts seconds halved, not ticks as in CheckAppFields. At 1,000,000 seconds with
    // the default tolerance, 413,600 to 586,400 is accepted.
    if (seed < (now - options_.seedToleranceSeconds) / 2 ||
        seed > (now + options_.seedToleranceSeconds) / 2)
        return Fail(400,
                    "app_auth: random_seed must be the current UTC time in seconds divided by 2");
    return RequireUser(call, auth["access_token"].get<std::string>());
}

// Sets call.userId and call.token only for a valid token. An expired token answers 402 while the
// other failures answer 401, so a client can tell the two apart.
std::optional<Reply> DevServer::RequireUser(Call& call, const std::string& token) {
    if (token.empty()) return Fail(401, "Sign-in required: the access token is empty");
    TokenCheck check = store_->Users().CheckToken(token);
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

Reply DevServer::ServeMedia(Call& call, httplib::Response& res, bool wholeBody) {
    if (call.method != "GET") {
        return FailHttp(405, "Media files are read with GET");
    }
    // Drops the 7 characters of "/media/": "/media/img/a.png" is looked up as "img/a.png".
    auto file = media_.Resolve(call.req.path.substr(7));
    if (!file) {
        return FailHttp(404, "No such media file");
    }
    std::error_code ec;
    const size_t size = fs::file_size(*file, ec);
    if (ec) throw std::runtime_error("cannot read the size of " + file->string());
    // The library cuts the body to these ranges and names them in "Content-Range".
    auto& ranges = const_cast<httplib::Request&>(call.req).ranges;
    switch (MediaFiles::JudgeRanges(ranges, size)) {
    case MediaFiles::RangeAnswer::Unsatisfiable:
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return FailHttp(416, "Range not satisfiable");
    case MediaFiles::RangeAnswer::Whole:
        ranges.clear();
        break;
    case MediaFiles::RangeAnswer::Partial:
        break;
    }
    // Used when a fault is to be applied, since Apply needs the bytes themselves. `streamed` stays
    // false, so Dispatch clears the ranges and the fault works on the full file.
    if (wholeBody) {
        Reply r;
        std::ifstream in(*file, std::ios::binary);
        r.body.assign(std::istreambuf_iterator<char>(in), {});
        r.contentType = MediaFiles::ContentType(*file);
        return r;
    }
    res.set_header("Accept-Ranges", "bytes");
    res.status = call.req.ranges.empty() ? 200 : 206;
    // The library calls the provider after this function has returned, so the provider shares
    // ownership of the open file.
    auto stream = std::make_shared<std::ifstream>(*file, std::ios::binary);
    res.set_content_provider(size, MediaFiles::ContentType(*file),
                             [stream](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // Each call sends at most 64 KiB and the library asks again from
                                 // the next offset: 150,000 bytes go out as 65,536, 65,536 and
                                 // 18,928.
                                 char buffer[64 * 1024];
                                 // A read that hit the end of the file leaves failure flags set,
                                 // and seekg would then not move.
                                 stream->clear();
                                 stream->seekg(static_cast<std::streamoff>(offset));
                                 size_t want = std::min(length, sizeof buffer);
                                 stream->read(buffer, static_cast<std::streamsize>(want));
                                 auto got = stream->gcount();
                                 // Nothing could be read although bytes were promised, for example
                                 // because the file has shrunk; false ends the transfer.
                                 if (got <= 0) return false;
                                 sink.write(buffer, static_cast<size_t>(got));
                                 return true;
                             });
    // This reply has no body. It carries the status for the log and tells Dispatch that `res` is
    // already complete.
    Reply r;
    r.http = res.status;
    r.streamed = true;
    return r;
}

} // namespace devserver
