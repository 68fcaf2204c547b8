#pragma once
// The HTTP front of the server: the HTTP library parses and routes each request, but the
// connections are held here. The workers wait on one epoll set of every connection; a worker
// takes a connection when its bytes arrive, answers at most one whole request and puts it
// back. So idle, slow and oversized clients cost no worker, and busy kept-alive ones take
// turns with everybody else.

#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace devserver {

struct ConnectionLimits {
    int workers = 64;
    size_t maxBodyBytes = 1024 * 1024;
    // A request must arrive whole within this time from its first byte.
    int readTimeoutMs = 10000;
    // A connection waiting for its next request (or its first) is closed after this time.
    int idleTimeoutMs = 5000;
    // A reply that cannot be written for this long ends its connection.
    int writeTimeoutMs = 10000;
    int listenBacklog = 1024;
    size_t keepAliveMaxCount = 1000;
};

class HttpServer : public httplib::Server {
public:
    explicit HttpServer(ConnectionLimits limits);
    ~HttpServer() override;

    // Binds (port 0: any free one) and serves on threads of its own. Returns the port, or -1
    // with errno set by the failed call.
    int Start(const std::string& host, int port);
    // Stops accepting, closes the waiting connections and lets the workers finish.
    void Shutdown();

    struct Connection;
    class Poller;

private:
    bool process_and_close_socket(socket_t sock) override;
    // Answers the request in the first `length` bytes; false when the connection ends.
    bool Answer(Connection& connection, size_t length);

    ConnectionLimits limits_;
    std::unique_ptr<Poller> poller_;
    std::thread listener_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listening_{true};
};

} // namespace devserver
