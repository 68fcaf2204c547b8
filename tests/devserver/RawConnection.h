#pragma once
// A plain TCP connection to the in-test server, for clients that misbehave on purpose: silent,
// slow, pipelining, or sending bodies by hand.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace devserver_test {

class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Send(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
    // True when something (or the end) can be read within `ms`.
    bool Readable(int ms) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    // What arrives until the server closes the connection or `ms` pass.
    std::string ReadUntilClosed(int ms = 10000) {
        return Read([](const std::string&) { return false; }, ms);
    }
    // What arrives until `text` has appeared `times` times, the connection closes or `ms` pass.
    std::string ReadUntil(const std::string& text, int times = 1, int ms = 10000) {
        return Read([&](const std::string& out) { return Count(out, text) >= times; }, ms);
    }
    bool Closed() const { return closed_; }

    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

private:
    std::string Read(const std::function<bool(const std::string&)>& done, int ms) {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done(out) && std::chrono::steady_clock::now() < until) {
            if (!Readable(50)) continue;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            out.append(buffer, size_t(n));
        }
        return out;
    }

    int fd_ = -1;
    bool closed_ = false;
};

} // namespace devserver_test
