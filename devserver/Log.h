#pragma once
// The server's own log, on standard error through spdlog: a line per request, seeding notes and
// failures. Tests add a sink of their own to read it.

#include <spdlog/common.h>

#include <memory>
#include <string_view>

namespace spdlog::sinks {
class sink;
} // namespace spdlog::sinks

namespace devserver {

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    // Lines below `level` are dropped (info by default). The level is the process's.
    static void SetLevel(spdlog::level::level_enum level);
    static spdlog::level::level_enum Level();
    // "debug", "info", "warning", "error" or "off"; false for any other name.
    static bool ParseLevel(std::string_view name, spdlog::level::level_enum& level);

    // Every line also goes to `sink` until it is removed.
    static void AddSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
    static void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
};

} // namespace devserver
