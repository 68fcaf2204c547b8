// The alphabet lessons' files loaded, and frames of the alphabet songs screen in the main scene,
// drawn offscreen at 720 x 1280 by the renderer the desktop window uses, with the lesson files of
// the build and the null audio device: while the strip of cards slides one card (next), while it
// slides across the whole strip (a jump from the chooser), and, for comparison in the same run,
// while it rests; and the tracing screen while a finger draws a recorded path of 600 points
// over a letter, beside the same screen at rest, with the check of such a path alone. Each counter
// is over every frame of the benchmark: the slowest frame, the mean, and how many took longer than
// a 60 Hz frame (16 ms); and the resident memory at the end, the lesson files loaded.
//
//   build/release/bin/lessons_bench

#include "app/lessons/LessonArt.h"
#include "app/shell/MenuScene.h"
#include "bench/support/FrameStats.h"
#include "bench/support/ProcessStats.h"
#include "bench/support/ScratchStore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiSystem.h"
#include "songs/lessons/LetterGuide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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

// A finger's recorded path over a letter: its centre line, 600 points along it at an even spacing,
// wobbling a little either side as a child's finger does.
std::vector<TracePath> RecordedPath(const LetterGuide& guide, size_t count = 600) {
    float total = 0;
    for (const auto& s : guide.strokes)
        for (size_t i = 1; i < s.size(); ++i)
            total += std::hypot(s[i].x - s[i - 1].x, s[i].y - s[i - 1].y);
    std::vector<TracePath> path;
    const float step = total / static_cast<float>(count);
    size_t n = 0;
    for (const auto& s : guide.strokes) {
        path.emplace_back();
        float carry = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            const engine::Vector2 a = s[i - 1], b = s[i];
            const float len = std::hypot(b.x - a.x, b.y - a.y);
            for (float t = carry; t < len; t += step, ++n) {
                const float wobble = 0.02f * std::sin(static_cast<float>(n) * 0.3f);
                path.back().push_back(
                    {a.x + (b.x - a.x) * t / len + wobble, a.y + (b.y - a.y) * t / len - wobble});
            }
            carry = std::fmod(carry - len, step);
            if (carry < 0) carry += step;
        }
    }
    return path;
}

std::optional<LetterGuide> GuideOf(int index, std::string& error) {
    char name[32];
    std::snprintf(name, sizeof name, "/letter-%02d.json", index);
    return LetterGuide::Load(std::string(LORRA_TRACING_DIR) + name, error);
}

// The check of a 600-point trace; letter 0 (two bowls), 14 (the widest) and 28 (a ring).
void BM_TraceCheck(benchmark::State& state) {
    std::string error;
    auto guide = GuideOf(static_cast<int>(state.range(0)), error);
    if (!guide) {
        state.SkipWithError(error.c_str());
        return;
    }
    const TraceCheck check(*guide);
    const auto path = RecordedPath(*guide);
    bool passed = false;
    for (auto _ : state) {
        const TraceResult r = check.Check(path);
        passed = r.passed;
        benchmark::DoNotOptimize(r);
    }
    state.counters["passed"] = passed ? 1 : 0;
}
BENCHMARK(BM_TraceCheck)->Arg(0)->Arg(14)->Arg(28)->Unit(benchmark::kMicrosecond);

// The tracing screen in the main scene, letter 14, each frame an update and a drawing: while a
// finger draws the recorded path (one point a frame, the pad painting each new piece of line and
// the trace judged when it lifts), and at rest, in the same run. The difference of the means is
// what drawing costs the frame.
void BM_TracingWhileDrawing(benchmark::State& state) {
    LessonScene s;
    std::string error;
    if (!s.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    s.scene.alphabetsMenu->tracingMenu->Open(14);
    s.runner->RunFor(1);
    TracePad* pad = s.scene.tracingMenu->pad.get();
    const auto path = RecordedPath(*pad->guide());
    FrameStats drawing, resting;
    auto frame = [&](FrameStats& stats) {
        const auto t0 = Clock::now();
        s.runner->Step();
        s.ui->Draw(s.target.renderer());
        stats.Add(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    };
    for (auto _ : state) {
        for (const auto& stroke : path) {
            engine::Input::SetMousePosition(pad->ToScreen(stroke.front()));
            engine::Input::SetMouseButton(0, true);
            for (engine::Vector2 p : stroke) {
                engine::Input::SetMousePosition(pad->ToScreen(p));
                frame(drawing);
            }
            engine::Input::SetMouseButton(0, false);
            frame(drawing);
        }
        pad->Clear();
        for (size_t i = 0; i < 600; ++i) frame(resting);
    }
    drawing.Report(state, "drawing_");
    resting.Report(state, "resting_");
    state.counters["drawing_cost_ms"] =
        drawing.total / std::max(1L, drawing.frames) - resting.total / std::max(1L, resting.frames);
    state.counters["passed"] = s.scene.tracingMenu->tracesPassed > 0 ? 1 : 0;
}
BENCHMARK(BM_TracingWhileDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
