// A 200 MB download from a server on 127.0.0.1 through the engine's HTTP client, polled as a
// frame loop polls it, into memory and into a file. Counters:
//   longest_poll_ms  the longest single Poll during the download (what one frame can lose),
//                    wall time
//   longest_poll_cpu_ms  the longest Poll in this thread's CPU time: the work itself, without
//                    the time the thread waited for a core on a loaded machine
//   mean_poll_ms     the mean Poll
//   MBps             the transfer rate, start to callback
//   rss_added_MB     peak resident memory (VmHWM, reset before each download) minus the
//                    resident memory just before it started
// "spin" polls again as soon as Wait returns, "60fps" polls once every 1/60 s as the app does.

#include "bench/support/ProcessStats.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/tasks/TaskPool.h"
#include "tests/support/InTestServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr size_t kMB = 1u << 20;
constexpr size_t kSize = 200 * kMB;

// Serves kSize bytes from one small buffer, so that the server adds no memory of its own.
class BigServer {
public:
    BigServer() : piece_(kMB, 'x') {
        web_.server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                kSize, "application/octet-stream",
                [this](size_t offset, size_t length, httplib::DataSink& sink) {
                    size_t n = std::min({length, piece_.size(), kSize - offset});
                    return sink.write(piece_.data(), n);
                });
        });
        web_.Start();
    }
    std::string url() const { return web_.Url("/big"); }

private:
    std::string piece_;
    testing_support::InTestServer web_;
};

// A folder of its own beside the build, on a disk (the temporary folder may be in memory).
std::filesystem::path DownloadFolder() {
    auto folder = std::filesystem::current_path() / "http-bench-downloads";
    std::filesystem::create_directories(folder);
    return folder;
}

enum Mode { Memory = 0, File = 1 };

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void BM_Download200MB(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    const Mode mode = static_cast<Mode>(state.range(0));
    const bool paced = state.range(1) != 0;
    state.SetLabel(std::string(mode == File ? "to file" : "to memory") +
                   (paced ? ", 60fps" : ", spin"));
    BigServer server;
    // As in the app, whose frame loop has workers: a finished file is flushed on one of them.
    engine::TaskPool workers(1);
    const auto folder = DownloadFolder();
    const auto target = folder / "big.bin";
    engine::HttpClient::Settings settings;
    settings.maxReplyBytes = 256 * kMB; // the memory case must hold the whole body
    double longest = 0, longestCpu = 0, total = 0, seconds = 0;
    long polls = 0, peakKb = 0;
    for (auto _ : state) {
        engine::HttpClient http(settings);
        std::filesystem::remove(target);
        bench_support::ResetPeakRss();
        const long baseKb = bench_support::StatusKb("VmRSS:");
        bool done = false;
        std::string error;
        size_t got = 0;
        const auto t0 = std::chrono::steady_clock::now();
        auto frame = t0;
        engine::HttpRequest request{.url = server.url()};
        if (mode == File) request.downloadTo = target.string();
        http.Send(std::move(request), [&](const engine::HttpResult& r) {
            done = true;
            error = r.error();
            got = mode == File ? std::filesystem::file_size(target) : r.bytes().size();
        });
        while (!done) {
            if (paced) {
                frame += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(frame);
            } else {
                http.Wait(1);
            }
            const auto p0 = std::chrono::steady_clock::now();
            const double c0 = ThreadCpuMs();
            http.Poll();
            longestCpu = std::max(longestCpu, ThreadCpuMs() - c0);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - p0)
                    .count();
            longest = std::max(longest, ms);
            total += ms;
            ++polls;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        peakKb = std::max(peakKb, bench_support::StatusKb("VmHWM:") - baseKb);
        if (!error.empty() || got != kSize)
            state.SkipWithError(("download failed: " + error).c_str());
    }
    std::filesystem::remove_all(folder);
    state.counters["longest_poll_ms"] = longest;
    state.counters["longest_poll_cpu_ms"] = longestCpu;
    state.counters["mean_poll_ms"] = total / static_cast<double>(polls);
    state.counters["MBps"] = 200.0 * static_cast<double>(state.iterations()) / seconds;
    state.counters["rss_added_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_Download200MB)
    ->ArgsProduct({{Memory, File}, {0, 1}})
    ->ArgNames({"file", "paced"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
