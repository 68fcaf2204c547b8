#pragma once
// The one in-test server: HTTP or HTTPS on 127.0.0.1, on a free port, served from a thread of
// its own. Add routes to `server`, then Start; Stop (or the destructor) ends it. It takes 64
// requests at once, and a queue of 512 pending connections so that many simultaneous connections
// never wait for a retry. Routes made with Recorded remember every request, so that a test can
// tell what reached it.
//
// Made with a RawAnswer, it answers each request with exactly the bytes the test gives, status
// line and headers included, then closes the connection: for replies no HTTP library sends on
// purpose (a body ended by the close, a cut, a bogus range). One connection at a time; every
// request is remembered, with its head as it arrived.
//
// It needs nothing of ours but ListenBacklog.h, so the tests of every layer, the engine's
// included, use it.

#include "tests/support/ListenBacklog.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct Received {
    std::string method;
    std::string path;
    httplib::Headers headers; // routes only
    std::string body;         // routes only
    std::string head;         // raw replies only: the request line and headers as they arrived
};

class InTestServer {
    std::unique_ptr<httplib::Server> owned_;

public:
    // Given the request's head (request line and headers), returns what goes back.
    using RawAnswer = std::function<std::string(const std::string& head)>;

    InTestServer() : InTestServer(std::make_unique<httplib::Server>(), "http") {}
    // HTTPS: `tls` an httplib::SSLServer made with the test's key and certificate, `scheme`
    // "https".
    InTestServer(std::unique_ptr<httplib::Server> tls, std::string scheme)
        : owned_(std::move(tls)), server(*owned_), scheme_(std::move(scheme)) {
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // Replies go out in several writes; without this, delayed acknowledgements slow them.
        server.set_tcp_nodelay(true);
    }
    // Raw replies: `server` takes no routes.
    explicit InTestServer(RawAnswer answer) : InTestServer() { raw_ = std::move(answer); }
    ~InTestServer() { Stop(); }
    InTestServer(const InTestServer&) = delete;
    InTestServer& operator=(const InTestServer&) = delete;

    // Binds a free port and serves on a thread of its own; returns once it answers.
    void Start() {
        if (raw_) return StartRaw();
        port_ = server.bind_to_any_port("127.0.0.1");
        RaiseListenBacklog(port_);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (thread_.joinable()) {
            if (raw_)
                stopping_ = true;
            else
                server.stop();
            thread_.join();
        }
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
    }

    int port() const { return port_; }
    // "<scheme>://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = {}) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // `handler`, remembering the request before it answers (so before the client has a reply).
    httplib::Server::Handler Recorded(httplib::Server::Handler handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            Remember({req.method, req.path, req.headers, req.body, {}});
            handler(req, res);
        };
    }
    // The requests remembered so far, in the order they came.
    std::vector<Received> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

    httplib::Server& server;

private:
    void Remember(Received request) {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(request));
    }

    void StartRaw() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listen_, 16) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { ServeRaw(); });
    }

    void ServeRaw() {
        while (!stopping_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const std::string head = ReadHead(fd);
            const std::string line = head.substr(0, head.find("\r\n"));
            const size_t space = line.find(' ');
            const size_t pathEnd = line.find(' ', space == std::string::npos ? 0 : space + 1);
            Remember({line.substr(0, space),
                      space == std::string::npos ? "" : line.substr(space + 1, pathEnd - space - 1),
                      {},
                      {},
                      head});
            const std::string reply = raw_(head);
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n =
                    ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }

    static std::string ReadHead(int fd) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd c{fd, POLLIN, 0};
            if (::poll(&c, 1, 5000) <= 0) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<size_t>(n));
        }
        return head;
    }

    std::string scheme_;
    RawAnswer raw_;
    int port_ = 0;
    int listen_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

} // namespace testing_support
