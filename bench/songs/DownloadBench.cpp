// A 40 MB song fetched from the local server (in this process) by the `curl` command and through
// AssetBundlesManager's single-song run, into a folder on disk: in turn in each iteration (the
// first of each pair alternating), so that both meet the same machine. Counters:
//   curl_MBps, ours_MBps  the file's size over the time from the start to the file being in
//                         place (for curl: the whole process, start to exit), all iterations
//   ours_over_curl        ours_MBps over curl_MBps (1 is curl's speed, above is faster)
//   peak_step_ms          the slowest frame's own work (the loop step) during our downloads
//   steps_over_16_7ms     frames whose work took longer than a 60 Hz frame, of `frames`
// "spin" steps the frame loop again as soon as the network has something, "60fps" steps it
// once every 1/60 s as the app does.

#include "devserver/DevServer.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "songs/downloads/AssetBundlesManager.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr size_t kSize = size_t{40} << 20;

// The server and its song, made once for all the cases.
struct Bench {
    fs::path root = fs::current_path() / "song-download-bench";
    fs::path data = root / "data";
    std::unique_ptr<devserver::DevServer> server;
    std::string url;
    size_t size = 0; // of the song: 40 MB less the part of a run of frames

    Bench() {
        fs::remove_all(root);
        fs::create_directories(root / "content/songs");
        fs::create_directories(data);
        std::ofstream(root / "content/catalog.json") << R"({"catalog":{}})";
        // A real MP3 (a downloaded file must read as one): an encoder's frames repeated.
        std::ifstream in(fs::path(LORRA_AUDIO_FIXTURES) / "steps12.mp3", std::ios::binary);
        const std::string frames(std::istreambuf_iterator<char>(in), {});
        std::string bytes;
        while (!frames.empty() && bytes.size() + frames.size() <= kSize) bytes += frames;
        size = bytes.size();
        std::ofstream(root / "content/songs/bench.mp3", std::ios::binary) << bytes;
        devserver::DevServerOptions options;
        options.dataDir = (root / "db").string();
        options.contentDir = (root / "content").string();
        options.logLevel = spdlog::level::warn;
        server = std::make_unique<devserver::DevServer>(options);
        const int port = server->Start("127.0.0.1", 0);
        url = "http://127.0.0.1:" + std::to_string(port) + "/media/songs/bench.mp3";
    }
    ~Bench() {
        server->Stop();
        server.reset();
        fs::remove_all(root);
    }
    static Bench& Get() {
        static Bench bench;
        return bench;
    }
    bool Whole(const fs::path& file) const {
        std::error_code ec;
        return size > 0 && fs::file_size(file, ec) == size;
    }
};

// One download by the curl command; its seconds, or a negative number when it failed.
double RunCurl(Bench& b) {
    const fs::path target = b.data / "curl.mp3";
    std::string curl = "curl", quiet = "-sS", out = "-o", path = target.string(), url = b.url;
    char* args[] = {curl.data(), quiet.data(), out.data(), path.data(), url.data(), nullptr};
    fs::remove(target);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "curl", nullptr, nullptr, args, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !b.Whole(target)) return -1;
    return seconds;
}

// The screen that asks; it owns the run's sequence.
struct Screen : engine::Behaviour {
    ENGINE_COMPONENT(Screen)
};

// AssetBundlesManager's single-song run, as a screen starts it, with the frames it steps.
struct Ours {
    // As in the app: a worker flushes the finished file.
    engine::HeadlessRunner runner{engine::HeadlessRunner::Options{.workerThreads = 1}};
    engine::HttpClient http;
    AssetBundlesManager* box = nullptr;
    Screen* screen = nullptr;
    double peakMs = 0;
    long frames = 0, over = 0;

    explicit Ours(Bench& b) {
        engine::Application::SetPersistentDataPath(b.data.string());
        engine::PumpEachFrame(runner.loop(), http);
        engine::GameObject* o = engine::GameObject::Create("AssetBundlesManager");
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::CanvasGroup>();
        box = o->AddComponent<AssetBundlesManager>();
        screen = engine::GameObject::Create("Screen")->AddComponent<Screen>();
        runner.Step();
    }

    // One download; its seconds, or a negative number when it failed.
    double Run(Bench& b, bool paced) {
        VD_AudioContent song;
        song.title = "bench";
        song.audios["128kbps"] = b.url;
        const fs::path target = AssetBundlesManager::GetAudioPath(song.title);
        fs::remove(target);
        const auto t0 = std::chrono::steady_clock::now();
        auto frame = t0;
        engine::SequenceHandle run =
            screen->StartSequence(box->CheckAudio(screen->gameObject(), song));
        while (run.running()) {
            if (paced) {
                frame += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(frame);
            } else {
                http.Wait(1);
            }
            const auto s0 = std::chrono::steady_clock::now();
            runner.Step();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0)
                    .count();
            peakMs = std::max(peakMs, ms);
            ++frames;
            if (ms > 16.7) ++over;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return b.Whole(target) ? seconds : -1;
    }
};

void BM_CurlAndOurs(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    const bool paced = state.range(0) != 0;
    state.SetLabel(paced ? "60fps" : "spin");
    Bench& b = Bench::Get();
    Ours ours(b);
    double curlSeconds = 0, ourSeconds = 0;
    long pair = 0;
    for (auto _ : state) {
        double c = 0, o = 0;
        if (pair++ % 2 == 0) {
            c = RunCurl(b);
            o = ours.Run(b, paced);
        } else {
            o = ours.Run(b, paced);
            c = RunCurl(b);
        }
        if (c < 0 || o < 0) {
            state.SkipWithError(c < 0 ? "curl failed" : "our download failed");
            break;
        }
        curlSeconds += c;
        ourSeconds += o;
    }
    const double mb =
        static_cast<double>(b.size) / double(1 << 20) * static_cast<double>(state.iterations());
    state.counters["curl_MBps"] = mb / curlSeconds;
    state.counters["ours_MBps"] = mb / ourSeconds;
    state.counters["ours_over_curl"] = curlSeconds / ourSeconds;
    state.counters["peak_step_ms"] = ours.peakMs;
    state.counters["steps_over_16_7ms"] = static_cast<double>(ours.over);
    state.counters["frames"] = static_cast<double>(ours.frames);
}

// Each iteration is one download by each.
BENCHMARK(BM_CurlAndOurs)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("paced")
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
