#pragma once
// An in-test HTTP or HTTPS server on 127.0.0.1, on a free port, served from a thread of its own.
// Routes made with Recorded remember every request, so that a test can tell what reached it.

#include "tests/support/ListenBacklog.h"

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net_test {

struct Received {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
};

class LocalServer {
public:
    LocalServer() : LocalServer(std::make_unique<httplib::Server>(), "http") {}
    LocalServer(std::unique_ptr<httplib::Server> server, std::string scheme)
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
        // Replies go out in several writes; without this, delayed acknowledgements slow them.
        server_->set_tcp_nodelay(true);
    }
    ~LocalServer() { Stop(); }

    httplib::Server& routes() { return *server_; }
    // `handler`, remembering the request before it answers (so before the client has a reply).
    httplib::Server::Handler Recorded(httplib::Server::Handler handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                received_.push_back({req.method, req.path, req.headers, req.body});
            }
            handler(req, res);
        };
    }

    // After the routes are in place.
    void Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        testing_support::RaiseListenBacklog(port_);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

} // namespace net_test
