#include "devserver/net/HttpServer.h"

#include "devserver/net/RequestFramer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace devserver {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// How long a worker waits for the next request of a kept-alive connection it has answered.
constexpr int kNextRequestWaitMs = 5;

// The library hands each accepted socket to its task queue; this one passes it straight on to
// the lobby, on the accepting thread.
class InlineQueue : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

bool WaitFor(int fd, short events, int timeoutMs) {
    pollfd p{fd, events, 0};
    for (;;) {
        int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

void Address(int fd, bool remote, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    const int rc = remote ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size)
                          : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        auto* in = reinterpret_cast<sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        auto* in = reinterpret_cast<sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
        port = ntohs(in->sin6_port);
    }
    ip = text;
}

// A whole reply the lobby sends itself, before it closes the connection.
std::string Refusal(int status, const char* reason, const std::string& message) {
    const std::string body =
        "{\"code\":" + std::to_string(status) + ",\"message\":\"" + message + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

struct HttpServer::Connection {
    int fd = -1;
    std::string inbox;          // received, not yet answered
    Clock::time_point deadline; // when the lobby gives up on it
    bool started = false;       // bytes of the next request have arrived
    bool continueSent = false;  // the lobby told the client to send its body
    bool peerClosed = false;    // the client sends nothing more
    bool refused = false;       // a refusal was sent; what still arrives is dropped
    size_t served = 0;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        if (fd < 0) return;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
};

namespace {

// Reads what has arrived, without waiting. Enough is kept to hold the largest request; a
// sender that goes on is refused once its request is examined.
void ReceiveAvailable(HttpServer::Connection& connection, const FramingLimits& limits) {
    const size_t cap = limits.maxHeadBytes + 2 * limits.maxBodyBytes + 8192;
    char buffer[64 * 1024];
    // Bounded per call, so that one fast sender does not hold up the others.
    for (size_t taken = 0; taken < 1024 * 1024;) {
        const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            taken += size_t(n);
            if (connection.refused) continue;
            connection.inbox.append(buffer, size_t(n));
            if (connection.inbox.size() >= cap) return;
        } else if (n == 0) {
            connection.peerClosed = true;
            return;
        } else if (errno == EINTR) {
            continue;
        } else {
            if (errno != EAGAIN && errno != EWOULDBLOCK) connection.peerClosed = true;
            return;
        }
    }
}

// One framed request of a connection, as the library reads and answers it: the bytes end with
// the request, and writes wait at most the write time-out for the client to take them.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(HttpServer::Connection& connection, size_t length, int writeTimeoutMs)
        : connection_(connection), length_(length), writeTimeoutMs_(writeTimeoutMs) {}

    bool is_readable() const override { return read_ < length_; }
    bool is_writable() const override {
        return !failed_ && WaitFor(connection_.fd, POLLOUT, writeTimeoutMs_);
    }

    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, length_ - read_);
        connection_.inbox.copy(ptr, n, read_);
        read_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        // The lobby has already sent the interim reply the library is about to send.
        if (connection_.continueSent && !wrote_ && std::string_view(ptr, size) == kContinue) {
            connection_.continueSent = false;
            return static_cast<ssize_t>(size);
        }
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::send(connection_.fd, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
                wrote_ = true;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                       WaitFor(connection_.fd, POLLOUT, writeTimeoutMs_)) {
                continue;
            } else {
                failed_ = true;
                return -1;
            }
        }
        return static_cast<ssize_t>(done);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        Address(connection_.fd, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        Address(connection_.fd, false, ip, port);
    }
    socket_t socket() const override { return connection_.fd; }

    bool Failed() const { return failed_; }

private:
    HttpServer::Connection& connection_;
    size_t length_;
    size_t read_ = 0;
    int writeTimeoutMs_;
    bool wrote_ = false;
    bool failed_ = false;
};

} // namespace

// Connections between requests: read without blocking until a whole request is in, then handed
// to a worker. Its thread alone touches the waiting connections.
class HttpServer::Lobby {
public:
    using Dispatch = std::function<void(std::shared_ptr<Connection>, size_t length)>;

    Lobby(const ConnectionLimits& limits, Dispatch dispatch)
        : limits_(limits), dispatch_(std::move(dispatch)) {
        framing_.maxBodyBytes = limits.maxBodyBytes;
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epoll_ < 0 || wake_ < 0) {
            if (epoll_ >= 0) ::close(epoll_);
            if (wake_ >= 0) ::close(wake_);
            throw std::runtime_error("cannot watch connections: " +
                                     std::string(std::strerror(errno)));
        }
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
        thread_ = std::thread([this] { Run(); });
    }

    ~Lobby() {
        Stop();
        ::close(wake_);
        ::close(epoll_);
    }

    // A new connection, or one whose request was answered; from any thread.
    void Admit(std::shared_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return; // dropping it closes it
            arrivals_.push_back(std::move(connection));
        }
        Wake();
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopped_ = true;
        }
        Wake();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void Run() {
        std::vector<epoll_event> events(256);
        Clock::time_point nextSweep = Clock::now();
        for (;;) {
            const int n = ::epoll_wait(epoll_, events.data(), int(events.size()), 100);
            std::vector<std::shared_ptr<Connection>> arrivals;
            {
                std::lock_guard lock(mutex_);
                if (stopped_) break;
                arrivals.swap(arrivals_);
            }
            for (auto& connection : arrivals) Take(std::move(connection));
            for (int i = 0; i < n; ++i) {
                if (events[size_t(i)].data.fd == wake_) {
                    uint64_t count = 0;
                    [[maybe_unused]] ssize_t r = ::read(wake_, &count, sizeof count);
                    continue;
                }
                auto it = waiting_.find(events[size_t(i)].data.fd);
                if (it == waiting_.end()) continue;
                std::shared_ptr<Connection> connection = it->second;
                Receive(*connection);
                Examine(connection);
            }
            const Clock::time_point now = Clock::now();
            if (now >= nextSweep) {
                Sweep(now);
                nextSweep = now + milliseconds(100);
            }
        }
        waiting_.clear(); // closes them
    }

    void Take(std::shared_ptr<Connection> connection) {
        const Clock::time_point now = Clock::now();
        connection->started = !connection->inbox.empty();
        connection->deadline =
            now + milliseconds(connection->started ? limits_.readTimeoutMs : limits_.idleTimeoutMs);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = connection->fd;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, connection->fd, &event) != 0) return;
        waiting_[connection->fd] = connection;
        // The request may be in already (or pipelined behind the last one): no need to wait.
        Receive(*connection);
        Examine(connection);
    }

    void Receive(Connection& connection) { ReceiveAvailable(connection, framing_); }

    void Examine(const std::shared_ptr<Connection>& connection) {
        Connection& c = *connection;
        if (c.refused) {
            if (c.peerClosed) Drop(c);
            return;
        }
        const Framing framing = FrameRequest(c.inbox, framing_);
        switch (framing.state) {
        case Framing::State::Complete:
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
            waiting_.erase(c.fd);
            dispatch_(connection, framing.length);
            return;
        case Framing::State::NeedMore:
            if (c.peerClosed) return Drop(c);
            if (!c.started && !c.inbox.empty()) {
                c.started = true;
                c.deadline = Clock::now() + milliseconds(limits_.readTimeoutMs);
            }
            if (framing.expectsContinue && !c.continueSent) {
                c.continueSent = true;
                Send(c, kContinue);
            }
            return;
        case Framing::State::BodyTooLarge:
            return Refuse(c, 413, "Payload Too Large",
                          "The request body is larger than " +
                              std::to_string(limits_.maxBodyBytes) + " bytes");
        case Framing::State::HeadTooLarge:
            return Refuse(c, 431, "Request Header Fields Too Large",
                          "The request head is larger than " +
                              std::to_string(framing_.maxHeadBytes) + " bytes");
        case Framing::State::Malformed:
            return Refuse(c, 400, "Bad Request", "The request body length cannot be read");
        }
    }

    // Answers and stops reading; what the client still sends is read and dropped for a moment,
    // so that it sees the answer rather than a reset connection.
    void Refuse(Connection& c, int status, const char* reason, const std::string& message) {
        Send(c, Refusal(status, reason, message));
        ::shutdown(c.fd, SHUT_WR);
        c.refused = true;
        c.inbox.clear();
        c.inbox.shrink_to_fit();
        c.deadline = Clock::now() + milliseconds(1000);
    }

    // Best effort: the connection is about to close, or the text is short.
    static void Send(Connection& c, std::string_view text) {
        while (!text.empty()) {
            const ssize_t n = ::send(c.fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) return;
            text.remove_prefix(size_t(n));
        }
    }

    void Sweep(Clock::time_point now) {
        std::vector<Connection*> late;
        for (auto& [fd, connection] : waiting_)
            if (now >= connection->deadline) late.push_back(connection.get());
        for (Connection* c : late) {
            if (c->started && !c->refused)
                Send(*c, Refusal(408, "Request Timeout",
                                 "The request did not arrive within " +
                                     std::to_string(limits_.readTimeoutMs) + " ms"));
            Drop(*c);
        }
    }

    void Drop(Connection& c) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        waiting_.erase(c.fd);
    }

    const ConnectionLimits limits_;
    FramingLimits framing_;
    Dispatch dispatch_;
    int epoll_ = -1;
    int wake_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    bool stopped_ = false;
    std::vector<std::shared_ptr<Connection>> arrivals_;
    std::unordered_map<int, std::shared_ptr<Connection>> waiting_;
};

HttpServer::HttpServer(ConnectionLimits limits) : limits_(limits) {
    new_task_queue = [] { return new InlineQueue; };
    set_payload_max_length(limits_.maxBodyBytes);
}

HttpServer::~HttpServer() {
    Shutdown();
}

int HttpServer::Start(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound < 0) return -1;
    // The library listens with a backlog of 5; a burst of connections would be refused.
    ::listen(svr_sock_, limits_.listenBacklog);
    workers_ = std::make_unique<httplib::ThreadPool>(size_t(std::max(1, limits_.workers)));
    lobby_ = std::make_unique<Lobby>(limits_, [this](std::shared_ptr<Connection> c, size_t n) {
        workers_->enqueue([this, c, n] { Answer(c, n); });
    });
    listener_ = std::thread([this] {
        listen_after_bind();
        listening_ = false;
    });
    // Until the loop runs, stop() would not end it.
    while (!is_running() && listening_) std::this_thread::sleep_for(milliseconds(1));
    return bound;
}

void HttpServer::Shutdown() {
    if (stopping_.exchange(true)) return;
    stop();
    if (listener_.joinable()) listener_.join();
    if (lobby_) lobby_->Stop();
    if (workers_) workers_->shutdown();
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    auto connection = std::make_shared<Connection>();
    connection->fd = sock;
    if (stopping_ || !lobby_) return false; // dropping it closes it
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    // Replies are written in several pieces; without this each keep-alive request waits for
    // the peer's delayed acknowledgement.
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    lobby_->Admit(std::move(connection));
    return true;
}

void HttpServer::Answer(std::shared_ptr<Connection> connection, size_t length) {
    FramingLimits framing;
    framing.maxBodyBytes = limits_.maxBodyBytes;
    for (;;) {
        ConnectionStream stream(*connection, length, limits_.writeTimeoutMs);
        const bool last = ++connection->served >= limits_.keepAliveMaxCount ||
                          connection->peerClosed || stopping_;
        bool closed = false;
        const bool answered = process_request(stream, last, closed, {});
        connection->inbox.erase(0, length);
        connection->continueSent = false;
        if (!answered || closed || last || stream.Failed()) return; // dropping it closes it
        // A busy client's next request is usually on its way: it is answered here, without a
        // round through the lobby. Whatever is not whole in a moment waits there.
        if (connection->inbox.empty()) WaitFor(connection->fd, POLLIN, kNextRequestWaitMs);
        ReceiveAvailable(*connection, framing);
        const Framing next = FrameRequest(connection->inbox, framing);
        if (next.state != Framing::State::Complete) return lobby_->Admit(std::move(connection));
        length = next.length;
    }
}

} // namespace devserver
