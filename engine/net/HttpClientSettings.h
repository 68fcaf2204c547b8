#pragma once
// The HTTP client's limits (HttpClient::Settings), in a header of their own so that code that
// only builds them (from a settings file, say) needs nothing else of the client.

#include <cstdint>
#include <string>

namespace engine {

struct HttpClientSettings {
    long connectTimeoutMs = 15000;
    // A transfer slower than lowSpeedBytes per second for lowSpeedSeconds is aborted.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 60;
    long maxRedirects = 10;
    std::string caBundle;  // empty: the system's store (Android ships one with the app)
    std::string userAgent; // empty: the application's name
    // How long one poll keeps moving reply bodies. Past it, each transfer that has had a
    // piece waits for the next poll, so a 60 frames a second loop keeps its frames.
    long pollBudgetMicros = 3000;
    // The largest reply body held in memory; a larger one fails with an error saying so.
    std::int64_t maxReplyBytes = std::int64_t{64} << 20;
};

} // namespace engine
