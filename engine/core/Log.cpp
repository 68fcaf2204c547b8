/*
 * Filters each line by a global level, hands it to the installed captures, then prints it to
 * stderr through spdlog. Captures add themselves to a shared list on construction and leave it on
 * destruction. Two kinds of lock are involved: one guards that list, the other each capture's
 * records, and Write takes them in that order.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

std::atomic<LogLevel> g_level{LogLevel::Debug};

struct Captures {
    std::mutex mutex;
    std::vector<LogCapture*> list;
};

Captures& captures() {
    static Captures c;
    return c;
}

spdlog::logger& logger() {
    static std::shared_ptr<spdlog::logger> log = [] {
        auto l = spdlog::stderr_color_mt("engine");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // Lets every level used here through, leaving g_level as the one filter.
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *log;
}

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    // Reached only by a value outside the enum.
    return spdlog::level::info;
}

} // namespace

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Levels compare by declaration order: with Warning set, Debug and Info stop here and reach
    // neither captures nor stderr.
    if (level < g_level.load(std::memory_order_relaxed)) return;
    {
        auto& c = captures();
        // Held while appending, so a capture on another thread can't finish its destructor and
        // vanish mid-loop.
        std::lock_guard lock(c.mutex);
        for (LogCapture* capture : c.list) capture->Append(level, text);
    }
    // The text goes in as an argument, so braces inside it are printed rather than parsed as a
    // format.
    logger().log(toSpd(level), "{}", text);
}

void Log::SetLevel(LogLevel level) {
    g_level.store(level);
}
LogLevel Log::GetLevel() {
    return g_level.load();
}

LogCapture::LogCapture() {
    auto& c = captures();
    std::lock_guard lock(c.mutex);
    c.list.push_back(this);
}

LogCapture::~LogCapture() {
    auto& c = captures();
    std::lock_guard lock(c.mutex);
    c.list.erase(std::remove(c.list.begin(), c.list.end(), this), c.list.end());
}

void LogCapture::Append(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    records_.push_back({level, std::string(text)});
}

std::vector<LogRecord> LogCapture::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(records_.size());
    for (const auto& r : records_) out.push_back(r.text);
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching records, not occurrences: a line holding the fragment twice adds 1.
size_t LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::count_if(records_.begin(), records_.end(), [&](const LogRecord& r) {
        return r.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

} // namespace engine
