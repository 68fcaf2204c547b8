#pragma once
// The local platform server: the REST paths the app sends, their checks (application fields,
// signed headers, method override), media files with ranges, faults. The paths themselves are
// added by resource (routes/); this class routes a request to them.

#include "devserver/DevSettings.h"
#include "devserver/DevStore.h"
#include "devserver/FaultInjector.h"
#include "devserver/Log.h"
#include "devserver/MediaFiles.h"
#include "devserver/facebook/FacebookStandIn.h"
#include "devserver/routes/RouteTable.h"

#include <memory>
#include <optional>
#include <string>

namespace devserver {

class HttpServer;

struct DevServerOptions {
    std::string dataDir;    // holds "devserver.db"; created when missing
    std::string contentDir; // generated demo content with its catalog.json
    std::string demoAccountsFile;
    DevSettings settings;
    StoreOptions store;
    FaultOptions fault;
    int latencyMs = 0;
    // Workers answer whole requests only: idle and slow clients wait without one.
    int threads = 64;
    // The largest request body: the app's largest form (a Facebook profile text, an analytics
    // event) is a few kB.
    size_t maxBodyBytes = 1024 * 1024;
    // A request must arrive whole within this time from its first byte.
    int readTimeoutMs = 10000;
    // A reply that cannot be written for this long ends its connection.
    int writeTimeoutMs = 10000;
    // A connection without a request in progress is closed after this time.
    int idleTimeoutMs = 5000;
    // Info writes a line per request; warning keeps only problems. The level is the process's.
    spdlog::level::level_enum logLevel = spdlog::level::info;
    // Allowed distance of a request's "random_seed" from the server clock.
    int64_t seedToleranceSeconds = 2 * 24 * 3600;
};

class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds and starts serving on a thread of its own; port 0 picks a free one. Returns the
    // port, or -1 when the address cannot be bound (a port that is taken included), with the
    // reason in BindError().
    int Start(const std::string& host, int port);
    const std::string& BindError() const { return bindError_; }
    void Stop();
    int Port() const { return port_; }

    DevStore& Store() { return *store_; }
    FacebookStandIn& Facebook() { return facebook_; }
    FaultInjector& Faults() { return faults_; }
    const DevServerOptions& Options() const { return options_; }

private:
    void Dispatch(const httplib::Request& req, httplib::Response& res);
    Reply RouteRequest(Call& call);
    std::optional<Reply> CheckGuard(Guard guard, Call& call);
    std::optional<Reply> CheckAppFields(Call& call, bool keysOnly);
    std::optional<Reply> CheckSignedHeaders(Call& call);
    std::optional<Reply> RequireUser(Call& call, const std::string& token);
    Reply ServeMedia(Call& call, httplib::Response& res, bool wholeBody);
    std::string BaseUrl(const httplib::Request& req) const;

    DevServerOptions options_;
    std::unique_ptr<DevStore> store_;
    FacebookStandIn facebook_;
    MediaFiles media_;
    FaultInjector faults_;
    std::unique_ptr<HttpServer> http_;
    RouteTable routes_;
    int port_ = -1;
    std::string bindError_;
};

} // namespace devserver
