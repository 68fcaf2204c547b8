#pragma once
// The server's own log, through spdlog: a line per request, seeding notes and failures. On
// standard error, or in a file that rolls over at a size. Tests add a sink of their own to read
// it.

#include <spdlog/common.h>

#include <cstddef>
#include <memory>
#include <string>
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

    // Lines go to `path` instead of standard error. When the file would pass `maxBytes` it is
    // renamed "<name>.1<extension>" (in place of an older one) and a new one begun, so the log
    // takes at most twice `maxBytes`. Throws when the file cannot be opened.
    static void ToFile(const std::string& path, size_t maxBytes);
    static void ToStandardError();

    // Every line also goes to `sink` until it is removed.
    static void AddSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
    static void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);
};

} // namespace devserver
