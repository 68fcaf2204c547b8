// The alphabet lessons' files loaded, and frames of the alphabet songs screen in the main scene,
// drawn offscreen at 720 x 1280 by the renderer the desktop window uses, with the lesson files of
// the build and the null audio device: while the strip of cards slides one card (next), while it
// slides across the whole strip (a jump from the chooser), and, for comparison in the same run,
// while it rests. Each counter is over every frame of the benchmark: the slowest frame, the mean,
// and how many took longer than a 60 Hz frame (16 ms); and the resident memory at the end, the
// lesson files loaded.
//
//   build/release/bin/lessons_bench

#include "app/lessons/LessonArt.h"
#include "app/shell/MenuScene.h"
#include "bench/support/FrameStats.h"
#include "bench/support/ProcessStats.h"
#include "bench/support/ScratchStore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct ScratchProfile : bench_support::ScratchStore {
    ScratchProfile() : ScratchStore("lorra-bench-lessons") {}
};

// The main scene at 60 frames a second, on the alphabet songs screen.
struct LessonScene {
    ScratchProfile profile; // first in, so the scene is gone before the store
    std::optional<engine::HeadlessRunner> runner;
    std::unique_ptr<engine::AudioSystem> audio;
    std::optional<engine::ui::UiSystem> ui;
    engine::render::OffscreenTarget target{720, 1280};
    app::MenuScene scene;

    bool Open(std::string& error) {
        app::ShellArt art;
        if (!app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) return false;
        runner.emplace();
        audio = engine::AudioSystem::CreateNull(runner->loop());
        ui.emplace(runner->loop());
        scene = app::MenuScene::Build(art);
        runner->RunFor(1);
        scene.manager->DestroyMenu();
        scene.manager->CreateMenu(MenuType::AlphabetSongsMenu);
        runner->RunFor(2);
        if (scene.alphabetSongsMenu->alphabetCards.size() != 25) {
            error = "the alphabet songs screen has no cards";
            return false;
        }
        return true;
    }
    ~LessonScene() {
        ui.reset();
        audio.reset();
        runner.reset();
        engine::Messenger::Cleanup();
        engine::ForgetSceneSingletons();
    }
};

using bench_support::FrameStats;

// Each iteration: `step` on the screen, then 40 frames (the 0.5 s move and a little after),
// each an update and a drawing.
void Frames(benchmark::State& state, const std::function<void(Menu_AlphabetSongs&, int)>& step) {
    LessonScene s;
    std::string error;
    if (!s.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameStats stats;
    int round = 0;
    for (auto _ : state) {
        step(*s.scene.alphabetSongsMenu, round++);
        for (int i = 0; i < 40; ++i) {
            const auto t0 = Clock::now();
            s.runner->Step();
            s.ui->Draw(s.target.renderer());
            stats.Add(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    stats.Report(state);
    state.counters["rss_mb"] = static_cast<double>(bench_support::StatusKb("VmRSS:")) / 1024.0;
}

// Loading the lesson files as the main scene does, until every sound and picture has decoded:
// the time it takes, the part of it the frame thread spends, and the resident memory it adds. Once,
// before the other benchmarks have grown the heap.
void BM_LessonFilesLoad(benchmark::State& state) {
    for (auto _ : state) {
        engine::HeadlessRunner runner;
        const long before = bench_support::StatusKb("VmRSS:");
        const auto t0 = Clock::now();
        const app::LessonArt lessons = app::LessonArt::Load(app::LessonArt::Folder());
        state.counters["frame_thread_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        auto decoded = [&] {
            for (const auto& p : lessons.pictures)
                if (!p.texture || p.texture->width() == 1) return false;
            for (const auto* clips : {&lessons.letterSounds, &lessons.songs})
                for (const auto& c : *clips)
                    if (!c || c->loadState() == engine::AudioClip::LoadState::Loading) return false;
            return true;
        };
        while (!decoded()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runner.Step();
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["rss_added_mb"] =
            static_cast<double>(bench_support::StatusKb("VmRSS:") - before) / 1024.0;
    }
}
BENCHMARK(BM_LessonFilesLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StripMovesOneCard(benchmark::State& state) {
    Frames(state, [](Menu_AlphabetSongs& menu, int round) {
        // Forward to the last card, then back again.
        if ((round / 24) % 2 == 0)
            menu.onNext();
        else
            menu.onPrevious();
    });
}
BENCHMARK(BM_StripMovesOneCard)->Unit(benchmark::kMillisecond)->Iterations(48);

void BM_StripJumpsAcrossAllCards(benchmark::State& state) {
    Frames(state, [](Menu_AlphabetSongs& menu, int round) {
        menu.OnAlphabetChosen(round % 2 == 0 ? 24 : 0);
    });
}
BENCHMARK(BM_StripJumpsAcrossAllCards)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StripAtRest(benchmark::State& state) {
    Frames(state, [](Menu_AlphabetSongs&, int) {});
}
BENCHMARK(BM_StripAtRest)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
