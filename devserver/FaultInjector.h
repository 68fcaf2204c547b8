#pragma once
// Deliberate failures for tests and demos: dropped, slow, truncated, garbled, failed or
// unanswered replies, on every request or with a probability, optionally for one path prefix.

#include <condition_variable>
#include <mutex>
#include <optional>
#include <random>
#include <string>

namespace httplib {
struct Response;
}

namespace devserver {

enum class FaultMode { None, Drop, Slow, Truncate, Garbage, ServerError, Timeout };

struct FaultOptions {
    FaultMode mode = FaultMode::None;
    double probability = 1.0;
    std::string pathPrefix; // empty: every path
    int slowChunkBytes = 64;
    int slowChunkDelayMs = 50;
};

class FaultInjector {
public:
    // The server's own readiness path: launchers ask it to learn that the server serves, so no
    // fault and no added latency ever reaches it.
    static constexpr const char* kReadyPath = "/devserver/ready";

    static std::optional<FaultMode> ParseMode(const std::string& text);
    static const char* ModeName(FaultMode mode);

    void Configure(const FaultOptions& options);
    FaultOptions Options() const;
    // The fault to apply to this request, or None (always for the readiness path).
    FaultMode Pick(const std::string& path);
    // Rewrites `res` so that the reply `body` reaches the client broken in the chosen way.
    void Apply(FaultMode mode, const std::string& body, const std::string& contentType,
               httplib::Response& res);
    // Waits up to `ms` milliseconds; returns early (false) when the server stops.
    bool Sleep(int ms);
    // Blocks until the server stops (the "timeout" fault).
    void WaitForShutdown();
    void Shutdown();

private:
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool shutdown_ = false;
    FaultOptions options_;
    std::mt19937_64 random_{std::random_device{}()};
};

} // namespace devserver
