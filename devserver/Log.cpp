/*
 * Passes each line to a single spdlog logger, built on first use, whose one sink is a locked list
 * that hands the line on to the sinks in it. One entry of that list is the output, coloured
 * standard error at first, and switching to a file or back replaces that entry alone. Sinks added
 * from outside sit beside it and are left untouched by the switch.
 */
#include "devserver/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <stdexcept>

namespace devserver {
namespace {

struct Logger {
    // The sink list is locked, so that tests may add theirs while workers log.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks =
        std::make_shared<spdlog::sinks::dist_sink_mt>();
    // Built from `sinks`, so it has to be declared after it: members are initialised in the order
    // of declaration.
    spdlog::logger logger{"devserver", sinks};
    // Standard error or the file; the sinks of tests come and go beside it.
    std::shared_ptr<spdlog::sinks::sink> output =
        std::make_shared<spdlog::sinks::stderr_color_sink_mt>();

    Logger() {
        sinks->add_sink(output);
        // This reaches only the sinks in the list at this moment, so the output has to be added
        // first, and one that replaces it later brings its own pattern.
        logger.set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger.set_level(spdlog::level::info);
    }
};

Logger& Instance() {
    static Logger instance;
    return instance;
}

void Write(spdlog::level::level_enum level, std::string_view text) {
    // The text goes in as an argument, not as the format, so braces in a logged path or message
    // are printed as they stand.
    Instance().logger.log(level, "{}", text);
}

} // namespace

void Log::Info(std::string_view text) {
    Write(spdlog::level::info, text);
}
void Log::Warning(std::string_view text) {
    Write(spdlog::level::warn, text);
}
void Log::Error(std::string_view text) {
    Write(spdlog::level::err, text);
}

void Log::SetLevel(spdlog::level::level_enum level) {
    Instance().logger.set_level(level);
}

spdlog::level::level_enum Log::Level() {
    return Instance().logger.level();
}

bool Log::ParseLevel(std::string_view name, spdlog::level::level_enum& level) {
    using spdlog::level::level_enum;
    for (auto [text, value] : {std::pair{"debug", level_enum::debug},
                               {"info", level_enum::info},
                               {"warning", level_enum::warn},
                               {"error", level_enum::err},
                               {"off", level_enum::off}})
        if (name == text) {
            // Written only on a match, so after an unknown name the caller's level is what it was.
            level = value;
            return true;
        }
    return false;
}

namespace {

void SetOutput(std::shared_ptr<spdlog::sinks::sink> output) {
    Logger& instance = Instance();
    // The list finds a sink by its pointer, so the old one must go before `output` is overwritten.
    instance.sinks->remove_sink(instance.output);
    instance.output = std::move(output);
    instance.sinks->add_sink(instance.output);
}

} // namespace

void Log::ToFile(const std::string& path, size_t maxBytes) {
    // Opened before the output is switched: when that fails, the log goes on where it went before.
    std::shared_ptr<spdlog::sinks::sink> file;
    try {
        // One older file beside the current one.
        file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, 1);
    } catch (const spdlog::spdlog_ex& e) {
        throw std::runtime_error("cannot write the log " + path + ": " + e.what());
    }
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    SetOutput(std::move(file));
    // A line is in the file once written, for whoever follows it.
    Instance().logger.flush_on(spdlog::level::trace);
}

void Log::ToStandardError() {
    auto output = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    output->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    SetOutput(std::move(output));
    // No line reaches this level, which ends the flush after each line that ToFile turns on.
    Instance().logger.flush_on(spdlog::level::off);
}

void Log::AddSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    Instance().sinks->add_sink(sink);
}

void Log::RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
    Instance().sinks->remove_sink(sink);
}

} // namespace devserver
