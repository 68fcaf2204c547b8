// A 40 MB song fetched from the local server (in this process) by the `curl` command and through
// AssetBundlesManager's single-song run, into a folder on disk, alternately in one run. Counters:
//   MBps  the file's size over the time from the start to the file being in place (for curl:
//         the whole process, start to exit)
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
    void Check(benchmark::State& state, const fs::path& file) {
        std::error_code ec;
        if (size == 0 || fs::file_size(file, ec) != size)
            state.SkipWithError("the file is not whole");
    }
};

void BM_Curl(benchmark::State& state) {
    Bench& b = Bench::Get();
    const fs::path target = b.data / "curl.mp3";
    std::string curl = "curl", quiet = "-sS", out = "-o", path = target.string(), url = b.url;
    char* args[] = {curl.data(), quiet.data(), out.data(), path.data(), url.data(), nullptr};
    double seconds = 0;
    for (auto _ : state) {
        fs::remove(target);
        const auto t0 = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("cannot start curl");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("curl failed");
        b.Check(state, target);
    }
    state.counters["MBps"] = static_cast<double>(b.size) / double(1 << 20) *
                             static_cast<double>(state.iterations()) / seconds;
}

// The screen that asks; it owns the run's sequence.
struct Screen : engine::Behaviour {
    ENGINE_COMPONENT(Screen)
};

void BM_AssetBundlesManager(benchmark::State& state) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    const bool paced = state.range(0) != 0;
    state.SetLabel(paced ? "60fps" : "spin");
    Bench& b = Bench::Get();
    engine::Application::SetPersistentDataPath(b.data.string());
    // As in the app: a worker flushes the finished file.
    engine::HeadlessRunner runner(engine::HeadlessRunner::Options{.workerThreads = 1});
    engine::HttpClient http;
    engine::PumpEachFrame(runner.loop(), http);
    engine::GameObject* o = engine::GameObject::Create("AssetBundlesManager");
    o->AddComponent<engine::ui::RectTransform>();
    o->AddComponent<engine::ui::CanvasGroup>();
    auto* box = o->AddComponent<AssetBundlesManager>();
    auto* screen = engine::GameObject::Create("Screen")->AddComponent<Screen>();
    runner.Step();
    VD_AudioContent song;
    song.title = "bench";
    song.audios["128kbps"] = b.url;
    const fs::path target = AssetBundlesManager::GetAudioPath(song.title);
    double seconds = 0;
    for (auto _ : state) {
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
            runner.Step();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        b.Check(state, target);
    }
    state.counters["MBps"] = static_cast<double>(b.size) / double(1 << 20) *
                             static_cast<double>(state.iterations()) / seconds;
}

BENCHMARK(BM_Curl)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AssetBundlesManager)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("paced")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
