#pragma once
// The system's HTTP server library listens with a queue of 5 pending connections, fixed when it
// was built (defining its backlog macro before including it changes nothing). Fifty clients
// connecting at once overflow that queue and wait a second or more for their retry. Listening
// again on the bound socket raises the queue.

#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

// Raises the queue of the listening socket of this process bound to `port`; false when none is.
inline bool RaiseListenBacklog(int port, int backlog = 512) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const int fd = std::stoi(name);
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        int bound = -1;
        if (address.ss_family == AF_INET)
            bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        if (bound == port) return ::listen(fd, backlog) == 0;
    }
    return false;
}

} // namespace testing_support
