#pragma once
// The local platform server: the REST paths the app sends, their checks (application fields,
// signed headers, method override), the reply envelope, media files with ranges, faults.

#include "devserver/DevSettings.h"
#include "devserver/DevStore.h"
#include "devserver/FaultInjector.h"
#include "devserver/MediaFiles.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace devserver {

struct DevServerOptions {
    std::string dataDir;    // holds "devserver.db"; created when missing
    std::string contentDir; // generated demo content with its catalog.json
    std::string demoAccountsFile;
    DevSettings settings;
    StoreOptions store;
    FaultOptions fault;
    int latencyMs = 0;
    int threads = 64;
    // Allowed distance of a request's "random_seed" from the server clock.
    int64_t seedToleranceSeconds = 2 * 24 * 3600;
};

// What a handler answers: an envelope (HTTP 200) unless it says otherwise.
struct Reply {
    int http = 200;
    std::string body;
    std::string contentType = "application/json";
    int code = 200;        // the envelope code, for the request log
    bool streamed = false; // the body is sent by a content provider already set
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving on a thread of its own; port 0 picks a free one. Returns the
    // port, or -1 when the address cannot be bound.
    int Start(const std::string& host, int port);
    void Stop();
    int Port() const { return port_; }

    DevStore& Store() { return *store_; }
    FaultInjector& Faults() { return faults_; }
    const DevServerOptions& Options() const { return options_; }

    struct Call;
    using Handler = std::function<Reply(Call&)>;
    enum class Guard { None, AppKeys, App, AppUser, Signed };

private:
    struct Route {
        std::map<std::string, std::pair<Guard, Handler>> methods;
    };

    void AddRoute(const std::string& method, const std::string& path, Guard guard, Handler handler);
    void RegisterRoutes();
    void Dispatch(const httplib::Request& req, httplib::Response& res);
    Reply RouteRequest(Call& call, const std::string& method);
    std::optional<Reply> CheckGuard(Guard guard, Call& call);
    std::optional<Reply> CheckAppFields(Call& call, bool keysOnly);
    std::optional<Reply> CheckSignedHeaders(Call& call);
    std::optional<Reply> RequireUser(Call& call, const std::string& token);
    Reply ServeMedia(Call& call, httplib::Response& res, bool wholeBody);
    std::string BaseUrl(const httplib::Request& req) const;
    Reply CachedCatalogList(Call& call, const std::string& kind, const std::string& groupFilter);
    Reply SignInReply(const std::string& userId, const std::string& token);

    DevServerOptions options_;
    std::unique_ptr<DevStore> store_;
    MediaFiles media_;
    FaultInjector faults_;
    std::unique_ptr<httplib::Server> http_;
    std::unordered_map<std::string, Route> routes_;
    std::thread thread_;
    int port_ = -1;

    std::mutex cacheMutex_;
    uint64_t cacheGeneration_ = 0;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> cache_;
};

} // namespace devserver
