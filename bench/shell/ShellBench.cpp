// The main scene offscreen: building it up to the main screen's first drawn frame (a signed-in
// user without a network, whose failed authorize opens the main screen), the same start while
// the server keeps the authorize waiting, the frame times while screens switch behind the fade
// screen, and resident memory with the scene loaded.
//
//   build/release/bin/shell_bench

#include "app/shell/MenuScene.h"
#include "bench/support/ProcessStats.h"
#include "bench/support/ScratchStore.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/InTestServer.h"
#include "tests/support/OfflineClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

using bench_support::StatusKb;

// A fresh profile for each benchmark, in a folder of its own that goes with it, holding the
// sign-in of an earlier run.
struct ScratchProfile : bench_support::ScratchStore {
    ScratchProfile() : ScratchStore("lorra-bench-shell") {
        testing_support::OfflineClient::StoreSignIn();
    }
};

void Reset() {
    engine::Messenger::Cleanup();
    engine::ForgetSceneSingletons();
}

// Loading the art and the tables, building the scene, and stepping real-length frames until the
// main screen has been drawn once: what the program does between its start and first picture.
void BM_MainScreenFirstFrame(benchmark::State& state) {
    ScratchProfile profile; // first in, so the scene is gone before the store
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app::ShellArt art;
        std::string error;
        if (!app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::HeadlessRunner runner;
        testing_support::OfflineClient client(runner.loop());
        engine::ui::UiSystem ui(runner.loop());
        engine::render::OffscreenTarget target(720, 1280);
        auto scene = app::MenuScene::Build(art);
        while (!scene.mainMenu->bActive) {
            runner.Step();
            ui.Draw(target.renderer());
        }
        runner.Step();
        ui.Draw(target.renderer()); // the first frame with the main screen in it
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        Reset();
    }
}
BENCHMARK(BM_MainScreenFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The start of a signed-in user whose server takes 2 s to answer the authorize, and then fails
// it (HTTP 503): the time until the main screen is up, and the slowest frame (update and
// offscreen drawing) meanwhile. A frame that waited on the network would show the server's delay.
void BM_StartWhileTheServerIsSilent(benchmark::State& state) {
    ScratchProfile profile;
    app::ShellArt art;
    std::string error;
    if (!app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    testing_support::InTestServer server;
    server.server.Post(".*", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        res.status = 503;
    });
    server.Start();
    double peak = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine::HeadlessRunner runner;
        testing_support::OfflineClient client(runner.loop(), server.Url());
        engine::ui::UiSystem ui(runner.loop());
        engine::render::OffscreenTarget target(720, 1280);
        auto scene = app::MenuScene::Build(art);
        while (!scene.mainMenu->bActive) {
            const auto f0 = Clock::now();
            runner.Step();
            ui.Draw(target.renderer());
            peak = std::max(peak,
                            std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        Reset();
    }
    state.counters["peak_frame_ms"] = peak;
}
BENCHMARK(BM_StartWhileTheServerIsSilent)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Frames (update and offscreen drawing) while the main screen is torn down and set up again
// behind the fade screen, as a category choice and a back action do; the counter is the slowest.
void BM_MenuSwitchFramePeak(benchmark::State& state) {
    ScratchProfile profile; // first in, so the scene is gone before the store
    app::ShellArt art;
    std::string error;
    if (!app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::HeadlessRunner runner;
    testing_support::OfflineClient client(runner.loop());
    engine::ui::UiSystem ui(runner.loop());
    engine::render::OffscreenTarget target(720, 1280);
    auto scene = app::MenuScene::Build(art);
    while (!scene.mainMenu->bActive) runner.Step();
    runner.RunFor(1.5);
    double peak = 0;
    long rss = 0;
    for (auto _ : state) {
        scene.fade->Show();
        scene.manager->DestroyMenu();
        scene.manager->CreateMenu(MenuType::MainMenu);
        scene.fade->Hide();
        for (int i = 0; i < 60; ++i) {
            const auto t0 = Clock::now();
            runner.Step();
            ui.Draw(target.renderer());
            peak = std::max(peak,
                            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        rss = StatusKb("VmRSS:");
    }
    state.counters["peak_frame_ms"] = peak;
    state.counters["rss_mb"] = static_cast<double>(rss) / 1024.0;
    Reset();
}
BENCHMARK(BM_MenuSwitchFramePeak)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
