/*
 * Hooks an in-memory sink into the server's log for as long as the object lives, so a test can
 * search what was logged. Create it before the action under test.
 */
#pragma once
// Reads what the server logs while it lives.

#include "devserver/Log.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

namespace devserver_test {

class LogCapture {
public:
    LogCapture() { devserver::Log::AddSink(sink_); }
    ~LogCapture() { devserver::Log::RemoveSink(sink_); }
    // A copy would share the sink, and the first of the two to be destroyed would unhook it for
    // both.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The texts of the lines, without time or level.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // The payload is a view without a terminating zero, so its length must be passed along.
        for (const auto& message : sink_->last_raw())
            lines.emplace_back(message.payload.data(), message.payload.size());
        return lines;
    }
    bool Contains(const std::string& fragment) const {
        for (const auto& line : Lines())
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

private:
    // Keeps the newest 4096 messages and drops older ones. The _mt variant locks, since server
    // threads write while a test reads.
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_ =
        std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
};

} // namespace devserver_test
