// Frames of the full-screen video screen in the main scene, drawn offscreen at 720 x 1280 by the
// renderer the desktop window uses, with the null audio device, paced at 60 frames a second of
// real time as the window is: while the 480p demo video plays (its pictures decoded on the
// player's threads meanwhile), and, for comparison in the same run, while it is paused. Each
// counter is over every frame: the slowest (and the slowest update and drawing apart), the mean,
// how many took longer than a 60 Hz frame (16 ms), and the pictures the player showed and
// skipped.
//
//   cmake --build --preset release --target video_screen_bench demo_content
//   build/release/bin/video_screen_bench

#include "app/shell/MenuScene.h"
#include "bench/support/ScratchStore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/video/FfmpegVideoBackend.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct ScratchProfile : bench_support::ScratchStore {
    ScratchProfile() : ScratchStore("lorra-bench-video-screen") {}
};

// The main scene at 60 frames a second, on the video screen playing the demo video.
struct VideoScene {
    ScratchProfile profile; // first in, so the scene is gone before the store
    std::optional<engine::HeadlessRunner> runner;
    std::unique_ptr<engine::AudioSystem> audio;
    std::optional<engine::ui::UiSystem> ui;
    engine::render::OffscreenTarget target{720, 1280};
    app::MenuScene scene;

    bool Open(std::string& error) {
        if (!std::filesystem::exists(LORRA_DEMO_VIDEO)) {
            error = "no demo video: build the demo_content target";
            return false;
        }
        app::ShellArt art;
        if (!app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) return false;
        runner.emplace();
        audio = engine::AudioSystem::CreateNull(runner->loop());
        ui.emplace(runner->loop());
        scene = app::MenuScene::Build(art);
        runner->RunFor(1);
        scene.manager->CreateMenu(MenuType::MainMenu);
        runner->RunFor(1);
        scene.manager->StartSequence(scene.manager->GoToVideoMenu(LORRA_DEMO_VIDEO));
        // The switch and its cover, and the video open.
        Paced(90, nullptr);
        if (!scene.videoMenu->mediaPlayer->isPlaying()) {
            error = "the demo video does not play: " + scene.videoMenu->mediaPlayer->error();
            return false;
        }
        return true;
    }
    engine::FfmpegVideoBackend* backend() const {
        return dynamic_cast<engine::FfmpegVideoBackend*>(scene.videoMenu->mediaPlayer->backend());
    }
    // `frames` frames, each an update and a drawing, one every 1/60 s of real time.
    template <class Each>
    void Paced(int frames, Each each) {
        auto next = Clock::now();
        for (int i = 0; i < frames; ++i) {
            next += std::chrono::microseconds(16667);
            const auto t0 = Clock::now();
            runner->Step();
            const auto t1 = Clock::now();
            ui->Draw(target.renderer());
            const auto t2 = Clock::now();
            if constexpr (!std::is_same_v<Each, std::nullptr_t>)
                each(std::chrono::duration<double, std::milli>(t1 - t0).count(),
                     std::chrono::duration<double, std::milli>(t2 - t1).count());
            std::this_thread::sleep_until(next);
        }
    }
    ~VideoScene() {
        ui.reset();
        audio.reset();
        runner.reset();
        engine::Messenger::Cleanup();
        engine::ForgetSceneSingletons();
    }
};

struct FrameStats {
    double peak = 0, total = 0, peakUpdate = 0, peakDraw = 0;
    long frames = 0, over = 0;
    void Add(double updateMs, double drawMs) {
        const double ms = updateMs + drawMs;
        peak = std::max(peak, ms);
        peakUpdate = std::max(peakUpdate, updateMs);
        peakDraw = std::max(peakDraw, drawMs);
        total += ms;
        ++frames;
        if (ms > 16.0) ++over;
    }
    void Report(benchmark::State& state) const {
        state.counters["peak_frame_ms"] = peak;
        state.counters["peak_update_ms"] = peakUpdate;
        state.counters["peak_draw_ms"] = peakDraw;
        state.counters["mean_frame_ms"] = frames ? total / frames : 0;
        state.counters["frames_over_16ms"] = static_cast<double>(over);
        state.counters["frames"] = static_cast<double>(frames);
    }
};

// Each iteration: one second of frames.
void Frames(benchmark::State& state, bool paused) {
    VideoScene s;
    std::string error;
    if (!s.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (paused) {
        s.scene.videoMenu->onPlayPause();
        s.Paced(30, nullptr); // the pause elements in
    }
    FrameStats stats;
    const size_t shownBefore = s.backend() ? s.backend()->framesShown() : 0;
    const size_t skippedBefore = s.backend() ? s.backend()->framesSkipped() : 0;
    for (auto _ : state) s.Paced(60, [&](double update, double draw) { stats.Add(update, draw); });
    stats.Report(state);
    if (auto* b = s.backend()) {
        state.counters["pictures_shown"] = static_cast<double>(b->framesShown() - shownBefore);
        state.counters["pictures_skipped"] =
            static_cast<double>(b->framesSkipped() - skippedBefore);
    }
}

void BM_VideoFullScreenPlays(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_VideoFullScreenPlays)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_VideoFullScreenPaused(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_VideoFullScreenPaused)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
