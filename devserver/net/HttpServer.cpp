#include "devserver/net/HttpServer.h"

#include "devserver/net/RequestFramer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace devserver {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// The library hands each accepted socket to its task queue; this one passes it straight on to
// the poller, on the accepting thread.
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

// A whole reply the server sends itself, before it closes the connection.
std::string Refusal(int status, const char* reason, const std::string& message) {
    const std::string body =
        "{\"code\":" + std::to_string(status) + ",\"message\":\"" + message + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

struct HttpServer::Connection {
    // Armed: in the epoll set, waiting for bytes; Busy: a worker holds it; Closed: let go.
    enum class State { Armed, Busy, Closed };

    int fd = -1;
    uint64_t key = 0; // the descriptor and a number of its own, as epoll reports it
    // Guards `state`; the rest belongs to whoever moved it out of Armed.
    std::mutex mutex;
    State state = State::Armed;
    std::string inbox;          // received, not yet answered
    Clock::time_point deadline; // when the sweeper gives up on it
    bool started = false;       // bytes of the next request have arrived
    bool continueSent = false;  // the client was told to send its body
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
        // The interim reply the library is about to send went out already.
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

// Every connection is watched by one epoll set, armed for one event at a time. Each worker waits
// on the set itself: it takes the connection whose bytes came in, reads what is there without
// waiting, answers one request if one is whole, and arms it again. So a connection costs a
// worker only while one of its requests is answered, and a busy one goes to the back of the
// queue after each request, behind every other connection that is ready.
class HttpServer::Poller {
public:
    using AnswerFn = std::function<bool(Connection&, size_t length)>;

    Poller(const ConnectionLimits& limits, AnswerFn answer)
        : limits_(limits), answer_(std::move(answer)) {
        framing_.maxBodyBytes = limits.maxBodyBytes;
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        stop_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epoll_ < 0 || stop_ < 0) {
            if (epoll_ >= 0) ::close(epoll_);
            if (stop_ >= 0) ::close(stop_);
            throw std::runtime_error("cannot watch connections: " +
                                     std::string(std::strerror(errno)));
        }
        // Level-triggered and never taken: once written, every waiting worker sees it.
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kStopKey;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, stop_, &event);
        for (int i = 0; i < std::max(1, limits.workers); ++i)
            workers_.emplace_back([this] { Work(); });
        sweeper_ = std::thread([this] { SweepLoop(); });
    }

    ~Poller() {
        Stop();
        ::close(stop_);
        ::close(epoll_);
    }

    // A new connection, from the accepting thread.
    void Admit(std::shared_ptr<Connection> connection) {
        if (stopped_) return; // dropping it closes it
        Connection& c = *connection;
        c.key = (uint64_t(++generation_) << 32) | uint32_t(c.fd);
        c.deadline = Clock::now() + milliseconds(limits_.idleTimeoutMs);
        c.state = Connection::State::Armed;
        Shard& shard = ShardOf(c.fd);
        {
            std::lock_guard lock(shard.mutex);
            shard.connections[c.fd] = connection;
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        event.data.u64 = c.key;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, c.fd, &event) != 0) Forget(c);
    }

    void Stop() {
        if (stopped_.exchange(true)) return;
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(stop_, &one, sizeof one);
        {
            std::lock_guard lock(sweepMutex_);
            sweepStop_ = true;
        }
        sweepWake_.notify_all();
        for (std::thread& t : workers_)
            if (t.joinable()) t.join();
        if (sweeper_.joinable()) sweeper_.join();
        for (Shard& shard : shards_) {
            std::lock_guard lock(shard.mutex);
            shard.connections.clear(); // closes them
        }
    }

private:
    static constexpr uint64_t kStopKey = ~uint64_t(0);

    struct Shard {
        std::mutex mutex;
        std::unordered_map<int, std::shared_ptr<Connection>> connections;
    };

    Shard& ShardOf(int fd) { return shards_[size_t(fd) % shards_.size()]; }

    std::shared_ptr<Connection> Find(uint64_t key) {
        Shard& shard = ShardOf(int(uint32_t(key)));
        std::lock_guard lock(shard.mutex);
        auto it = shard.connections.find(int(uint32_t(key)));
        // A stale event of a descriptor that a newer connection now has is not its own.
        if (it == shard.connections.end() || it->second->key != key) return nullptr;
        return it->second;
    }

    void Work() {
        for (;;) {
            epoll_event event{};
            const int n = ::epoll_wait(epoll_, &event, 1, -1);
            if (n < 0 && errno != EINTR) return;
            if (stopped_) return;
            if (n <= 0 || event.data.u64 == kStopKey) continue;
            std::shared_ptr<Connection> connection = Find(event.data.u64);
            if (!connection) continue;
            {
                std::lock_guard lock(connection->mutex);
                // The sweeper closed it between the event and now.
                if (connection->state != Connection::State::Armed) continue;
                connection->state = Connection::State::Busy;
            }
            Turn(connection);
        }
    }

    // One turn of a connection this worker holds: what has arrived is read and at most one
    // request answered.
    void Turn(const std::shared_ptr<Connection>& connection) {
        Connection& c = *connection;
        ReceiveAvailable(c, framing_);
        if (c.refused) return c.peerClosed ? Close(c) : Arm(c, false);
        Framing framing = FrameRequest(c.inbox, framing_);
        if (framing.state == Framing::State::Complete) {
            if (!answer_(c, framing.length)) return Close(c);
            c.started = false;
            c.deadline = Clock::now() + milliseconds(limits_.idleTimeoutMs);
            framing = FrameRequest(c.inbox, framing_);
            if (framing.state == Framing::State::Complete) {
                // Pipelined: its next request is here already, and waits its turn like any.
                c.deadline = Clock::now() + milliseconds(limits_.writeTimeoutMs);
                return Arm(c, true);
            }
        }
        switch (framing.state) {
        case Framing::State::Complete:
            return Arm(c, true);
        case Framing::State::NeedMore:
            if (c.peerClosed) return Close(c);
            if (!c.started && !c.inbox.empty()) {
                c.started = true;
                c.deadline = Clock::now() + milliseconds(limits_.readTimeoutMs);
            }
            if (framing.expectsContinue && !c.continueSent) {
                c.continueSent = true;
                Send(c, kContinue);
            }
            return Arm(c, false);
        case Framing::State::BodyTooLarge:
            Refuse(c, 413, "Payload Too Large",
                   "The request body is larger than " + std::to_string(limits_.maxBodyBytes) +
                       " bytes");
            return Arm(c, false);
        case Framing::State::HeadTooLarge:
            Refuse(c, 431, "Request Header Fields Too Large",
                   "The request head is larger than " + std::to_string(framing_.maxHeadBytes) +
                       " bytes");
            return Arm(c, false);
        case Framing::State::Malformed:
            Refuse(c, 400, "Bad Request", "The request body length cannot be read");
            return Arm(c, false);
        }
    }

    // Hands the connection back to the set. `now`: it has a whole request already, so it is
    // queued at once (a socket that can be written to is ready) rather than when bytes come.
    void Arm(Connection& c, bool now) {
        std::lock_guard lock(c.mutex);
        c.state = Connection::State::Armed;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT | (now ? EPOLLOUT : 0u);
        event.data.u64 = c.key;
        if (::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event) != 0) {
            c.state = Connection::State::Closed;
            Unwatch(c);
        }
    }

    void Close(Connection& c) {
        {
            std::lock_guard lock(c.mutex);
            c.state = Connection::State::Closed;
        }
        Unwatch(c);
    }

    // Stops watching and lets go of it; the last holder closes it.
    void Unwatch(Connection& c) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        Forget(c);
    }

    void Forget(Connection& c) {
        // Kept alive until this returns: the map may hold the last reference.
        std::shared_ptr<Connection> last;
        Shard& shard = ShardOf(c.fd);
        std::lock_guard lock(shard.mutex);
        auto it = shard.connections.find(c.fd);
        if (it != shard.connections.end() && it->second.get() == &c) {
            last = std::move(it->second);
            shard.connections.erase(it);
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

    void SweepLoop() {
        std::unique_lock lock(sweepMutex_);
        while (!sweepStop_) {
            sweepWake_.wait_for(lock, milliseconds(100));
            if (sweepStop_) break;
            lock.unlock();
            Sweep(Clock::now());
            lock.lock();
        }
    }

    // Closes the connections that waited too long. One that a worker holds is left to it.
    void Sweep(Clock::time_point now) {
        std::vector<std::shared_ptr<Connection>> late;
        for (Shard& shard : shards_) {
            std::lock_guard lock(shard.mutex);
            for (auto& [fd, connection] : shard.connections) {
                std::unique_lock turn(connection->mutex, std::try_to_lock);
                if (!turn || connection->state != Connection::State::Armed ||
                    now < connection->deadline)
                    continue;
                connection->state = Connection::State::Closed;
                late.push_back(connection);
            }
        }
        for (const auto& connection : late) {
            Connection& c = *connection;
            if (c.started && !c.refused)
                Send(c, Refusal(408, "Request Timeout",
                                "The request did not arrive within " +
                                    std::to_string(limits_.readTimeoutMs) + " ms"));
            Unwatch(c);
        }
    }

    const ConnectionLimits limits_;
    FramingLimits framing_;
    AnswerFn answer_;
    int epoll_ = -1;
    int stop_ = -1;
    std::atomic<bool> stopped_{false};
    std::atomic<uint32_t> generation_{0};
    std::array<Shard, 16> shards_;
    std::vector<std::thread> workers_;
    std::thread sweeper_;
    std::mutex sweepMutex_;
    std::condition_variable sweepWake_;
    bool sweepStop_ = false;
};

HttpServer::HttpServer(ConnectionLimits limits) : limits_(limits) {
    new_task_queue = [] { return new InlineQueue; };
    set_payload_max_length(limits_.maxBodyBytes);
    // What the "Keep-Alive" header tells clients: the limits the connections really have.
    set_keep_alive_max_count(limits_.keepAliveMaxCount);
    set_keep_alive_timeout(std::max(1, limits_.idleTimeoutMs / 1000));
}

HttpServer::~HttpServer() {
    Shutdown();
}

int HttpServer::Start(const std::string& host, int port) {
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    if (bound < 0) return -1;
    // The library listens with a backlog of 5; a burst of connections would be refused.
    ::listen(svr_sock_, limits_.listenBacklog);
    poller_ = std::make_unique<Poller>(
        limits_, [this](Connection& c, size_t length) { return Answer(c, length); });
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
    if (poller_) poller_->Stop();
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    auto connection = std::make_shared<Connection>();
    connection->fd = sock;
    if (stopping_ || !poller_) return false; // dropping it closes it
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    // Replies are written in several pieces; without this each keep-alive request waits for
    // the peer's delayed acknowledgement.
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    poller_->Admit(std::move(connection));
    return true;
}

bool HttpServer::Answer(Connection& connection, size_t length) {
    ConnectionStream stream(connection, length, limits_.writeTimeoutMs);
    const bool last =
        ++connection.served >= limits_.keepAliveMaxCount || connection.peerClosed || stopping_;
    bool closed = false;
    const bool answered = process_request(stream, last, closed, {});
    connection.inbox.erase(0, length);
    connection.continueSent = false;
    return answered && !closed && !last && !stream.Failed();
}

} // namespace devserver
