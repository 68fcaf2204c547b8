// lorra-devserver: the local platform server with the demo content, for development, demos and
// end-to-end tests.

#include "devserver/DevServer.h"
#include "devserver/Log.h"

#include <CLI/CLI.hpp>
#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#ifndef LORRA_DEFAULT_SETTINGS
// Used unless the build defines its own path. It is relative, so it depends on the folder the
// server is started from.
#define LORRA_DEFAULT_SETTINGS "app/settings/desktop.json"
#endif
#ifndef LORRA_DEFAULT_CONTENT
#define LORRA_DEFAULT_CONTENT "content"
#endif

namespace {

// The file in the data folder that keeps the port of the last run for --remember-port.
std::filesystem::path PortFile(const std::string& dataDir) {
    return std::filesystem::path(dataDir) / "port";
}

std::optional<int> RememberedPort(const std::string& dataDir) {
    std::ifstream in(PortFile(dataDir));
    std::string text;
    if (!std::getline(in, text)) return std::nullopt;
    try {
        size_t used = 0;
        const int port = std::stoi(text, &used);
        if (used == text.size() && port > 0 && port < 65536) return port;
    } catch (const std::exception&) {
    }
    return std::nullopt; // a damaged file: as if there were none
}

// Written whole or not at all: a port half written would be read as another one.
bool RememberPort(const std::string& dataDir, int port) {
    const std::filesystem::path file = PortFile(dataDir);
    const std::filesystem::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << port << "\n";
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    return !ec;
}

// What the command line asks for, with its defaults.
struct CommandLine {
    std::string host = "127.0.0.1";
    int port = 8787;
    std::string dataDir = "devserver-data";
    std::string contentDir = LORRA_DEFAULT_CONTENT;
    std::string settingsFile = LORRA_DEFAULT_SETTINGS;
    std::string demoAccounts;
    int latency = 0;
    std::string fault = "none";
    double probability = 1.0;
    std::string faultPath;
    int slowBytes = 64;
    int slowDelay = 50;
    int64_t tokenLifetime = 30 * 24 * 3600;
    int threads = 64;
    size_t maxBody = 1024 * 1024;
    double readTimeout = 10, writeTimeout = 10, idleTimeout = 5;
    std::string logLevel = "info";
    bool rememberPort = false;
    std::string logFile;
    // About 60,000 request lines; with the one older file the log keeps at most twice this.
    size_t logMaxBytes = 10 * 1024 * 1024;
};

void AddOptions(CLI::App& app, CommandLine& c) {
    app.add_option("--host", c.host, "Address to listen on")->capture_default_str();
    app.add_option("--port", c.port, "Port; 0 picks a free one and prints it")
        ->capture_default_str();
    app.add_flag("--remember-port", c.rememberPort,
                 "Ask again for the port of the last run (kept in DATA/port), so that addresses "
                 "handed out then still lead here; --port only when none is kept or it is "
                 "taken, which is said in one line");
    app.add_option("--data", c.dataDir, "Folder of the database; created and seeded on first start")
        ->capture_default_str();
    app.add_option("--content", c.contentDir, "Generated demo content (with its catalog.json)")
        ->capture_default_str();
    app.add_option("--settings", c.settingsFile,
                   "The app's settings file (identity shared with the app)")
        ->capture_default_str();
    app.add_option("--demo-accounts", c.demoAccounts,
                   "JSON list of demo accounts seeded on first start");
    app.add_option("--latency", c.latency, "Delay before every reply, in milliseconds")
        ->check(CLI::Range(0, 600000));
    app.add_option("--fault", c.fault, "drop, slow, truncate, garbage, 500, timeout or none")
        ->check(CLI::IsMember({"none", "drop", "slow", "truncate", "garbage", "500", "timeout"}))
        ->capture_default_str();
    app.add_option("--fault-probability", c.probability, "Share of requests that fault (0 to 1)")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    app.add_option("--fault-path", c.faultPath, "Only paths starting with this fault");
    app.add_option("--slow-bytes", c.slowBytes, "slow: bytes sent at a time")
        ->check(CLI::Range(1, 1 << 20))
        ->capture_default_str();
    app.add_option("--slow-delay", c.slowDelay, "slow: milliseconds between sends")
        ->check(CLI::Range(0, 60000))
        ->capture_default_str();
    app.add_option("--token-lifetime", c.tokenLifetime, "Access token lifetime in seconds")
        ->check(CLI::Range(int64_t(1), int64_t(10) * 365 * 24 * 3600))
        ->capture_default_str();
    app.add_option("--threads", c.threads, "Worker threads (they answer whole requests only)")
        ->check(CLI::Range(4, 1024))
        ->capture_default_str();
    app.add_option("--max-body", c.maxBody, "Largest request body in bytes (larger: 413)")
        ->check(CLI::Range(size_t(1024), size_t(1) << 32))
        ->capture_default_str();
    app.add_option("--read-timeout", c.readTimeout,
                   "Seconds a request may take to arrive whole (then 408)")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--write-timeout", c.writeTimeout,
                   "Seconds a reply may wait for the client to read before the connection ends")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--idle-timeout", c.idleTimeout,
                   "Seconds a connection may wait for its next request")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    app.add_option("--log-level", c.logLevel,
                   "debug, info (a line per request), warning, error or off")
        ->check(CLI::IsMember({"debug", "info", "warning", "error", "off"}))
        ->capture_default_str();
    app.add_option("--log-file", c.logFile,
                   "Write the log to this file instead of standard error; it rolls over at "
                   "--log-max-bytes to FILE's name with .1 (two files at most)");
    app.add_option("--log-max-bytes", c.logMaxBytes, "Size at which the log file rolls over")
        ->check(CLI::Range(size_t(4096), size_t(1) << 40))
        ->capture_default_str();
}

// The server's options from the command line's; throws when the settings file cannot be read.
devserver::DevServerOptions ServerOptions(const CommandLine& c) {
    devserver::DevServerOptions options;
    options.settings = devserver::DevSettings::LoadFile(c.settingsFile);
    options.dataDir = c.dataDir;
    options.contentDir = c.contentDir;
    options.demoAccountsFile = c.demoAccounts;
    options.latencyMs = c.latency;
    options.threads = c.threads;
    options.maxBodyBytes = c.maxBody;
    options.readTimeoutMs = int(c.readTimeout * 1000);
    options.writeTimeoutMs = int(c.writeTimeout * 1000);
    options.idleTimeoutMs = int(c.idleTimeout * 1000);
    devserver::Log::ParseLevel(c.logLevel, options.logLevel);
    options.fault.mode = *devserver::FaultInjector::ParseMode(c.fault);
    options.fault.probability = c.probability;
    options.fault.pathPrefix = c.faultPath;
    options.fault.slowChunkBytes = c.slowBytes;
    options.fault.slowChunkDelayMs = c.slowDelay;
    options.store.tokenLifetimeSeconds = c.tokenLifetime;
    return options;
}

// Every waiting connection holds a descriptor: many clients need more than the usual soft limit
// of 1024.
void RaiseOpenFileLimit() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
}

// Listens on the kept port (--remember-port) or the asked one, and keeps the one it got; -1
// when it can listen on neither, which it has said.
int Listen(devserver::DevServer& server, const CommandLine& c) {
    // 0: no port kept (a plain int: GCC's optimiser misreads an optional here as unset).
    const int kept = c.rememberPort ? RememberedPort(c.dataDir).value_or(0) : 0;
    int bound = server.Start(c.host, kept > 0 ? kept : c.port);
    if (bound < 0 && kept > 0 && kept != c.port) {
        const std::string reason = server.BindError();
        bound = server.Start(c.host, c.port);
        if (bound >= 0)
            std::fprintf(stderr,
                         "lorra-devserver: port %d of the last run cannot be had (%s); "
                         "now on port %d\n",
                         kept, reason.c_str(), bound);
    }
    if (bound < 0) {
        const std::string error =
            "cannot listen on " + c.host + ":" + std::to_string(c.port) + ": " + server.BindError();
        std::fprintf(stderr, "lorra-devserver: %s\n", error.c_str());
        if (!c.logFile.empty()) devserver::Log::Error("devserver: " + error);
        return -1;
    }
    if (c.rememberPort && !RememberPort(c.dataDir, bound))
        std::fprintf(stderr, "lorra-devserver: cannot keep the port in %s\n",
                     PortFile(c.dataDir).c_str());
    return bound;
}

// Serves until interrupted or terminated; the exit status.
int Serve(const CommandLine& c, const devserver::DevServerOptions& options) {
    // Interrupt and terminate are taken by this thread alone (sigwait below), so that the
    // server stops cleanly on Ctrl-C or when the app's launcher ends it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        devserver::DevServer server(options);
        const int bound = Listen(server, c);
        if (bound < 0) return 1;
        // The port on a line of its own, so that scripts can read it.
        std::printf("port %d\n", bound);
        std::fflush(stdout);
        devserver::Log::Info("devserver: serving http://" + c.host + ":" + std::to_string(bound) +
                             " (content " + c.contentDir + ", data " + c.dataDir + ")");
        int signal = 0;
        sigwait(&stopSignals, &signal);
        devserver::Log::Info("devserver: stopping");
        server.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lorra-devserver: %s\n", e.what());
        if (!c.logFile.empty()) devserver::Log::Error(std::string("devserver: ") + e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local platform server with demo content for lorra_venn"};
    CommandLine c;
    AddOptions(app, c);
    CLI11_PARSE(app, argc, argv);

    if (!c.logFile.empty()) {
        try {
            devserver::Log::ToFile(c.logFile, c.logMaxBytes);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "lorra-devserver: %s\n", e.what());
            return 2;
        }
    }
    devserver::DevServerOptions options;
    try {
        options = ServerOptions(c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lorra-devserver: %s\n", e.what());
        return 2;
    }
    RaiseOpenFileLimit();
    return Serve(c, options);
}
