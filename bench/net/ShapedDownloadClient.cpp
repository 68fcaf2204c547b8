// One song fetched through AssetBundlesManager's single-song run, as a screen of the app asks for
// it, for the shaped-link benchmark (bench/net/shaped-link). The frame loop is stepped every
// 1/60 s as in the app. A run that ends without the song is started again after a pause, as a
// child tapping the song again would: the download goes on from what the partial file holds.
//
// Prints one line of `name=value` figures on standard output:
//   seconds           from the first run's start to the song's file being in place
//   attempts          runs started
//   bytes             the song file's size
//   resumed_bytes     what the partial files held when the later runs started, added up
//   peak_step_ms      the slowest frame's own work (the loop step, not the wait between frames)
//   steps_over_16_7ms frames whose work took longer than a 60 Hz frame
//   frames            frames stepped while the song was being fetched
// and one line on standard error for each run that ended without the song, with its reason.

#include "client/ClientSettings.h"
#include "client/VD_Connector.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "songs/downloads/SongDownload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The screen that asks; it owns the run's sequence.
struct Screen : engine::Behaviour {
    ENGINE_COMPONENT(Screen)
};

struct Options {
    std::string url, dir, title = "shaped-link";
    double retrySeconds = 1, giveUpSeconds = 1800;
};

bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--url")
            o.url = value;
        else if (name == "--dir")
            o.dir = value;
        else if (name == "--title")
            o.title = value;
        else if (name == "--retry-seconds")
            o.retrySeconds = std::atof(value);
        else if (name == "--give-up-seconds")
            o.giveUpSeconds = std::atof(value);
        else
            return false;
    }
    return (argc % 2) == 1 && !o.url.empty() && !o.dir.empty();
}

std::int64_t SizeOf(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s --url URL --dir FOLDER [--title NAME] [--retry-seconds S] "
                     "[--give-up-seconds S]\n",
                     argv[0]);
        return 2;
    }
    engine::Log::SetLevel(engine::LogLevel::Warning);
    fs::create_directories(o.dir);
    engine::Application::SetPersistentDataPath(o.dir);
    // As in the app: a worker flushes the finished file, and the client has the app's settings.
    engine::HeadlessRunner runner(engine::HeadlessRunner::Options{.workerThreads = 1});
    engine::HttpClient http(VD_Connector::HttpSettings(ClientSettings{}));
    engine::PumpEachFrame(runner.loop(), http);
    engine::GameObject* boxObject = engine::GameObject::Create("AssetBundlesManager");
    boxObject->AddComponent<engine::ui::RectTransform>();
    boxObject->AddComponent<engine::ui::CanvasGroup>();
    auto* box = boxObject->AddComponent<AssetBundlesManager>();
    auto* screen = engine::GameObject::Create("Screen")->AddComponent<Screen>();
    runner.Step();

    VD_AudioContent song;
    song.title = o.title;
    song.audios["128kbps"] = o.url;
    const std::string target = AssetBundlesManager::GetAudioPath(song.title);
    const std::string partial = SongDownload::PartialPath(target);

    double peakMs = 0;
    long frames = 0, over = 0;
    auto frame = Clock::now();
    auto step = [&] {
        // A late frame moves the cadence on rather than rushing the next ones.
        frame = std::max(frame + std::chrono::microseconds(16667), Clock::now());
        std::this_thread::sleep_until(frame);
        const auto s0 = Clock::now();
        runner.Step();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
        peakMs = std::max(peakMs, ms);
        ++frames;
        if (ms > 16.7) ++over;
    };

    const auto t0 = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    int attempts = 0;
    std::int64_t resumed = 0;
    while (!AssetBundlesManager::HasAudioDownloaded(song.title)) {
        if (attempts > 0) {
            // A pause before the next try, the frames still running as on a screen.
            const double until = elapsed() + o.retrySeconds;
            while (elapsed() < until) step();
            resumed += SizeOf(partial);
        }
        ++attempts;
        std::fprintf(stderr, "ours: run %d starts at %.1f s, the partial file holds %lld bytes\n",
                     attempts, elapsed(), static_cast<long long>(SizeOf(partial)));
        engine::SequenceHandle run =
            screen->StartSequence(box->CheckAudio(screen->gameObject(), song));
        while (run.running()) step();
        if (!AssetBundlesManager::HasAudioDownloaded(song.title)) {
            std::fprintf(stderr,
                         "ours: run %d ended without the song at %.1f s (the reason is "
                         "in the warning above)\n",
                         attempts, elapsed());
            if (elapsed() > o.giveUpSeconds) {
                std::fprintf(stderr, "ours: given up after %.0f s\n", elapsed());
                return 1;
            }
        }
    }
    const double seconds = elapsed();
    std::printf("seconds=%.3f attempts=%d bytes=%lld resumed_bytes=%lld peak_step_ms=%.2f "
                "steps_over_16_7ms=%ld frames=%ld\n",
                seconds, attempts, static_cast<long long>(SizeOf(target)),
                static_cast<long long>(resumed), peakMs, over, frames);
    return 0;
}
