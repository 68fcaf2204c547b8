/*
 * Decides which requests should fail and breaks their replies. The server calls Pick once per
 * request, and Apply then rewrites the response; the Timeout mode is carried out through
 * WaitForShutdown. One mutex guards the options, the random generator and the shutdown flag,
 * because requests run on many threads. Shutdown wakes everyone who waits and is never undone.
 */
#include "devserver/FaultInjector.h"

#include <httplib.h>

#include <algorithm>
#include <memory>

namespace devserver {

// An unknown word gives an empty optional, distinct from None, so a caller can report a typing
// error. Matching is case-sensitive.
std::optional<FaultMode> FaultInjector::ParseMode(const std::string& text) {
    if (text == "none" || text.empty()) return FaultMode::None;
    if (text == "drop") return FaultMode::Drop;
    if (text == "slow") return FaultMode::Slow;
    if (text == "truncate") return FaultMode::Truncate;
    if (text == "garbage") return FaultMode::Garbage;
    if (text == "500") return FaultMode::ServerError;
    if (text == "timeout") return FaultMode::Timeout;
    return std::nullopt;
}

const char* FaultInjector::ModeName(FaultMode mode) {
    switch (mode) {
    case FaultMode::None:
        return "none";
    case FaultMode::Drop:
        return "drop";
    case FaultMode::Slow:
        return "slow";
    case FaultMode::Truncate:
        return "truncate";
    case FaultMode::Garbage:
        return "garbage";
    case FaultMode::ServerError:
        return "500";
    case FaultMode::Timeout:
        return "timeout";
    }
    return "none";
}

void FaultInjector::Configure(const FaultOptions& options) {
    std::lock_guard lock(mutex_);
    options_ = options;
}

FaultOptions FaultInjector::Options() const {
    std::lock_guard lock(mutex_);
    return options_;
}

FaultMode FaultInjector::Pick(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (options_.mode == FaultMode::None || path == kReadyPath) return FaultMode::None;
    // A plain text prefix, not a path segment: "/api" also covers "/apix".
    if (!options_.pathPrefix.empty() && path.rfind(options_.pathPrefix, 0) != 0)
        return FaultMode::None;
    // At 1.0 or above no number is drawn; 0.25 hits about one request in four. The clamp is needed
    // because the distribution requires a value from 0 to 1.
    if (options_.probability < 1.0) {
        std::bernoulli_distribution chance(std::clamp(options_.probability, 0.0, 1.0));
        if (!chance(random_)) return FaultMode::None;
    }
    return options_.mode;
}

void FaultInjector::Apply(FaultMode mode, const std::string& body, const std::string& contentType,
                          httplib::Response& res) {
    // The providers below run after Apply has returned, when `body` may be gone, so they share a
    // copy.
    auto shared = std::make_shared<std::string>(body);
    switch (mode) {
    case FaultMode::None:
    case FaultMode::Timeout:
        break;
    case FaultMode::Drop:
        // Announces the whole length, sends half, then closes the connection.
        res.set_content_provider(shared->size(), contentType,
                                 [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                     // Of 1000 bytes the first call sends 500, and returning false
                                     // makes the library give up on the rest.
                                     size_t half = shared->size() / 2;
                                     if (offset < half)
                                         sink.write(shared->data() + offset, half - offset);
                                     return false;
                                 });
        break;
    case FaultMode::Truncate:
        // A well-framed reply (its length matches) that holds only the first half of the body.
        res.status = 200;
        res.set_content(shared->substr(0, shared->size() / 2), contentType);
        break;
    case FaultMode::Slow: {
        FaultOptions options = Options();
        // At least one byte per call, or the offset would never advance.
        size_t chunk = static_cast<size_t>(std::max(1, options.slowChunkBytes));
        int delay = options.slowChunkDelayMs;
        res.set_content_provider(
            shared->size(), contentType,
            [this, shared, chunk, delay](size_t offset, size_t length, httplib::DataSink& sink) {
                // Waits before every chunk: 1000 bytes at 64 bytes and 50 ms take 16 chunks, about
                // 800 ms. A stop ends the reply early.
                if (!Sleep(delay)) return false;
                sink.write(shared->data() + offset, std::min(chunk, length));
                return true;
            });
        break;
    }
    case FaultMode::Garbage:
        res.status = 200;
        res.set_content("<html><body>502 Bad Gateway &#x1F4A5; {\"code\": 200,</body>",
                        "text/html");
        break;
    case FaultMode::ServerError:
        res.status = 500;
        res.set_content(R"({"code":500,"message":"Injected server error"})", "application/json");
        break;
    }
}

bool FaultInjector::Sleep(int ms) {
    std::unique_lock lock(mutex_);
    // The mutex is released during the wait, so other requests carry on. The result is false as
    // soon as the flag is set, even if it was set beforehand.
    return !stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return shutdown_; });
}

void FaultInjector::WaitForShutdown() {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return shutdown_; });
}

void FaultInjector::Shutdown() {
    {
        // Setting the flag under the mutex keeps a waiter from missing the wake-up between its
        // check and its sleep.
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    stopped_.notify_all();
}

} // namespace devserver
