#pragma once
// An HTTP server on 127.0.0.1 for tests: add routes to `server`, then Start; Stop (or the
// destructor) ends it. It takes 64 requests at once, and a queue of 512 pending connections so
// that many simultaneous connections never wait for a retry.

#include "tests/support/ListenBacklog.h"

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace testing_support {

class InTestServer {
public:
    InTestServer() {
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    }
    ~InTestServer() { Stop(); }
    InTestServer(const InTestServer&) = delete;
    InTestServer& operator=(const InTestServer&) = delete;

    // Binds a free port and serves on a thread of its own; returns once it answers.
    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        RaiseListenBacklog(port_);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (!thread_.joinable()) return;
        server.stop();
        thread_.join();
    }

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = {}) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    httplib::Server server;

private:
    std::thread thread_;
    int port_ = 0;
};

} // namespace testing_support
