// The song screens in the main scene, drawn offscreen at 720 x 1280 by the renderer the desktop
// window uses, on the null audio device:
// - building the song list for 120 songs (rows from the pool, texts shaped and laid out, the
//   first frame drawn), and every frame while the list scrolls from top to bottom and back;
// - the karaoke view with 40 lines while its lines fill, against the same screen with the same
//   song as plain lyrics and with no lyrics at all; and the karaoke view's own cost: one screen,
//   the same song and lyrics, 12 s of frames with the view shown and 12 s with it hidden, in
//   turn (BM_KaraokeViewCost: the difference of the means is the view's cost);
// - a tap on a downloaded song's row to the first mixed sample that is not silence, with frames
//   paced at 60 Hz as on the desktop (the output device's own latency not included).
// Frame counters are over every frame of the benchmark: the slowest, the mean, and how many took
// longer than a 60 Hz frame (16 ms).
//
//   build/release/bin/songs_bench

#include "app/shell/MenuScene.h"
#include "bench/support/FrameStats.h"
#include "bench/support/ScratchStore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/core/Singleton.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Automation.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "shell/state/GlobalVariables.h"
#include "songs/downloads/AssetBundlesManager.h"
#include "tests/support/OfflineClient.h"
#include "tests/support/StoredCatalog.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kSongsGroup = "5cfe37850d9ec332716051d3";
const std::string kTune = std::string(LORRA_AUDIO_FIXTURES) + "/steps12.mp3";

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct ScratchProfile : bench_support::ScratchStore {
    ScratchProfile() : ScratchStore("lorra-bench-songs") {}
};

// Myanmar titles (shaped like the real catalog's), numbered.
std::string Title(int k) {
    static const char* words[] = {"ကြောင်ကလေး", "အရောင်လေးများ", "ဆင်ကြီး", "မိုးရွာပြီ", "လမင်းကြီး"};
    return std::string(words[k % 5]) + " " + std::to_string(k + 1);
}

// `lines` lines of 0.3 s each, from the start.
std::string Lyrics(int lines, bool timed) {
    std::string text;
    for (int k = 0; k < lines; ++k) {
        const std::string line = "ကြောင်ကလေး ကြောင်ကလေး မြောင်မြောင် " + std::to_string(k + 1);
        if (!timed) {
            text += line + "\n";
            continue;
        }
        char start[16], end[16];
        std::snprintf(start, sizeof start, "[00:%05.2f]", 0.3 * k);
        std::snprintf(end, sizeof end, "[00:%05.2f]", 0.3 * (k + 1));
        text += start + line + end + "\n";
    }
    return text;
}

// The main scene at 60 frames a second with a catalog of `songs` songs, each with `lines` lines
// of lyrics; every song's file is in the data folder.
struct SongScene {
    ScratchProfile profile; // first in, so the scene is gone before the store
    testing_support::TempFolder data{"lorra-bench-songs-data"};
    std::optional<engine::HeadlessRunner> runner;
    std::unique_ptr<engine::AudioSystem> audio;
    std::optional<engine::ui::UiSystem> ui;
    std::optional<testing_support::OfflineClient> client;
    engine::render::OffscreenTarget target{720, 1280};
    app::MenuScene scene;

    // `deviceBuffer` > 0: the sound device with buffers of that many frames (SDL's disk driver,
    // paced as a device is, where the machine has no sound card); else the null device.
    bool Open(int songs, int lines, bool timed, std::string& error, int deviceBuffer = 0) {
        app::ShellArt art;
        if (!app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) return false;
        engine::Application::SetPersistentDataPath(data.path().string());
        // The catalog in its local file, as a sync on an earlier run left it: the start reads
        // it back.
        nlohmann::json catalog = nlohmann::json::array();
        for (int k = 0; k < songs; ++k) {
            const std::string title = Title(k);
            catalog.push_back({{"title", title},
                               {"audio_group_id", kSongsGroup},
                               {"lyrics", Lyrics(lines, timed)}});
            fs::copy_file(kTune, data.path() / (title + ".mp3"));
            // Checked and recorded as a download would leave it, before anything is timed.
            AssetBundlesManager::HasAudioDownloaded(title);
        }
        testing_support::StoreCatalog(nlohmann::json::array(), catalog);
        GlobalVariables::songType = SongType::Songs;
        GlobalVariables::strTitleID = "ID_Songs";
        runner.emplace();
        if (deviceBuffer > 0) {
            engine::AudioSystem::Options o;
            o.bufferFrames = deviceBuffer;
            audio = engine::AudioSystem::CreateDevice(runner->loop(), o);
            if (!audio->audible() && !std::getenv("SDL_AUDIODRIVER")) {
                audio.reset();
                setenv("SDL_AUDIODRIVER", "disk", 1);
                setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
                audio = engine::AudioSystem::CreateDevice(runner->loop(), o);
            }
            if (!audio->audible()) {
                error = "no sound device opens";
                return false;
            }
        } else {
            audio = engine::AudioSystem::CreateNull(runner->loop());
        }
        ui.emplace(runner->loop());
        // Signed in on an earlier run, with no server: the sign-on box opens the main screen.
        testing_support::OfflineClient::StoreSignIn();
        client.emplace(runner->loop());
        scene = app::MenuScene::Build(art);
        if (!client->RunUntil(*runner, [&] { return scene.mainMenu->bActive; })) {
            error = "the main screen did not open";
            return false;
        }
        if (GlobalVariables::audioContents.size() != size_t(songs)) {
            error = "the stored catalog was not read";
            return false;
        }
        runner->RunFor(1);
        return true;
    }
    void OpenList() {
        scene.manager->DestroyMenu();
        scene.manager->CreateMenu(MenuType::SongsListMenu);
    }
    void Frame() {
        runner->Step();
        ui->Draw(target.renderer());
    }
    void Tap(const engine::GameObject* o) {
        auto p = engine::ui::Automation::ScreenCentre(o);
        engine::Input::SetMousePosition(*p);
        engine::Input::SetMouseButton(0, true);
        Frame();
        engine::Input::SetMouseButton(0, false);
    }
    // Opens the list, taps row `round` (of the six on screen) and runs frames at 60 a second until
    // `done` or 5 s; answers when the tap was released.
    template <class Done>
    Clock::time_point TapRowUntil(int round, Done&& done) {
        OpenList();
        runner->RunFor(1.5);
        const auto& rows = scene.songsListMenu->contentItems;
        Tap(rows[size_t(round) % 6]->gameObject());
        const auto t0 = Clock::now();
        auto next = t0;
        while (!done() && Ms(t0) < 5000) {
            Frame();
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        return t0;
    }
    ~SongScene() {
        ui.reset();
        audio.reset();
        runner.reset();
        client.reset();
        GlobalVariables::audioContents.clear();
        engine::Messenger::Cleanup();
        engine::ForgetSceneSingletons();
    }
};

using bench_support::FrameStats;

// The list set up for 120 songs and its first frame drawn.
void BM_SongListBuild120(benchmark::State& state) {
    SongScene s;
    std::string error;
    if (!s.Open(120, 4, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.OpenList();
        s.Frame();
        state.SetIterationTime(Ms(t0) / 1000);
        if (s.scene.songsListMenu->contentItems.size() != 120) {
            state.SkipWithError("the list has not 120 rows");
            return;
        }
        // Back to the main screen for the next round, the rows back in the pool.
        state.PauseTiming();
        s.scene.manager->DestroyMenu();
        s.scene.manager->CreateMenu(MenuType::MainMenu);
        s.runner->RunFor(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SongListBuild120)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Each iteration: the list scrolled from top to bottom in 60 frames and back in 60, each frame
// an update and a drawing.
void BM_SongListScroll120(benchmark::State& state) {
    SongScene s;
    std::string error;
    if (!s.Open(120, 4, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    s.OpenList();
    s.runner->RunFor(1.5);
    auto* scroll =
        s.scene.songsListMenu->parentItems->GetComponentInParent<engine::ui::ScrollRect>();
    FrameStats stats;
    for (auto _ : state) {
        for (int i = 0; i <= 120; ++i) {
            const float at = i <= 60 ? 1 - i / 60.0f : (i - 60) / 60.0f;
            const auto t0 = Clock::now();
            scroll->SetVerticalNormalizedPosition(at);
            s.Frame();
            stats.Add(Ms(t0));
        }
    }
    stats.Report(state);
}
BENCHMARK(BM_SongListScroll120)->Unit(benchmark::kMillisecond)->Iterations(5);

enum class LyricsKind { Karaoke, Plain, None };

// Frames of the song screen while its song plays: its update and its drawing, timed apart.
void SongFrames(benchmark::State& state, LyricsKind lyrics) {
    SongScene s;
    std::string error;
    const bool timed = lyrics == LyricsKind::Karaoke;
    if (!s.Open(1, lyrics == LyricsKind::None ? 0 : 40, timed, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlobalVariables::curAudioContents = GlobalVariables::audioContents;
    GlobalVariables::audioContentStruct = AudioContentStruct{GlobalVariables::audioContents[0], 0};
    s.scene.manager->DestroyMenu();
    s.scene.manager->CreateMenu(MenuType::SongDetailsMenu);
    s.runner->RunFor(1);
    Menu_SongDetails* details = s.scene.songDetailsMenu.get();
    if (lyrics == LyricsKind::None) details->objLyrics->SetActive(false);
    FrameStats update, draw;
    for (auto _ : state) {
        // From the top of the song: every line fills in turn, the view scrolling.
        details->audioPlayer->onRepeat();
        for (int i = 0; i < 60 * 12; ++i) {
            auto t0 = Clock::now();
            s.runner->Step();
            update.Add(Ms(t0));
            t0 = Clock::now();
            s.ui->Draw(s.target.renderer());
            draw.Add(Ms(t0));
        }
    }
    if (timed && details->lyricsReader->karaokeTexts.size() != 40)
        state.SkipWithError("the karaoke view has not 40 lines");
    update.Report(state, "update_");
    draw.Report(state, "draw_");
}

// One screen and one song: the same frames with the karaoke view shown and hidden in turn, so
// the difference is the view alone and not another song, screen set-up or moment of the run.
void BM_KaraokeViewCost(benchmark::State& state) {
    SongScene s;
    std::string error;
    if (!s.Open(1, 40, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GlobalVariables::curAudioContents = GlobalVariables::audioContents;
    GlobalVariables::audioContentStruct = AudioContentStruct{GlobalVariables::audioContents[0], 0};
    s.scene.manager->DestroyMenu();
    s.scene.manager->CreateMenu(MenuType::SongDetailsMenu);
    s.runner->RunFor(1);
    Menu_SongDetails* details = s.scene.songDetailsMenu.get();
    if (details->lyricsReader->karaokeTexts.size() != 40) {
        state.SkipWithError("the karaoke view has not 40 lines");
        return;
    }
    FrameStats shown, hidden;
    for (auto _ : state) {
        for (bool view : {true, false}) {
            details->objLyrics->SetActive(view);
            details->audioPlayer->onRepeat();
            FrameStats& stats = view ? shown : hidden;
            for (int i = 0; i < 60 * 12; ++i) {
                const auto t0 = Clock::now();
                s.runner->Step();
                s.ui->Draw(s.target.renderer());
                stats.Add(Ms(t0));
            }
        }
    }
    shown.Report(state, "shown_");
    hidden.Report(state, "hidden_");
    state.counters["view_cost_mean_ms"] = shown.total / double(std::max(1L, shown.frames)) -
                                          hidden.total / double(std::max(1L, hidden.frames));
}
BENCHMARK(BM_KaraokeViewCost)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KaraokeView40Lines(benchmark::State& state) {
    SongFrames(state, LyricsKind::Karaoke);
}
BENCHMARK(BM_KaraokeView40Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainLyrics40Lines(benchmark::State& state) {
    SongFrames(state, LyricsKind::Plain);
}
BENCHMARK(BM_PlainLyrics40Lines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same screen with neither view: what the rest of it costs.
void BM_NoLyrics(benchmark::State& state) {
    SongFrames(state, LyricsKind::None);
}
BENCHMARK(BM_NoLyrics)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the release of a tap on a downloaded song's row to the first mixed sample above silence.
void BM_TapToFirstSample(benchmark::State& state) {
    SongScene s;
    std::string error;
    if (!s.Open(8, 8, true, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::atomic<bool> heard{false};
    s.audio->mixer().SetTap([&heard](const float* frames, size_t count) {
        for (size_t i = 0; i < count * 2 && !heard; ++i)
            if (std::abs(frames[i]) > 1e-4f) heard = true;
    });
    double worst = 0, total = 0;
    int rounds = 0;
    for (auto _ : state) {
        heard = false;
        const auto t0 = s.TapRowUntil(rounds, [&] { return heard.load(); });
        const double ms = Ms(t0);
        if (s.scene.manager->activeObject.get() != s.scene.songDetailsMenu.get()) {
            state.SkipWithError("the tap did not open the song");
            return;
        }
        state.SetIterationTime(ms / 1000);
        worst = std::max(worst, ms);
        total += ms;
        ++rounds;
        // Back to the list for the next round.
        s.scene.songDetailsMenu->onBack();
        s.runner->RunFor(1);
    }
    s.audio->mixer().SetTap(nullptr);
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = rounds ? total / rounds : 0;
}
BENCHMARK(BM_TapToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// From the release of a tap on a downloaded song's row to the moment its first sample above
// silence is heard, the device's buffers included: the block that carries it is heard, by the
// device's own reckoning (two buffers queued), one buffer after its callback plus the sample's
// place in the block. By the device buffer's frames; the underruns are the callbacks that came
// too late during the rounds.
void BM_TapToFirstAudible(benchmark::State& state) {
    const int buffer = static_cast<int>(state.range(0));
    SongScene s;
    std::string error;
    if (!s.Open(8, 8, true, error, buffer)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* device = dynamic_cast<engine::SdlAudioDevice*>(&s.audio->device());
    const int frames = device ? device->bufferFrames() : buffer;
    const double rate = s.audio->device().sampleRate();
    std::atomic<bool> heard{false};
    std::atomic<Clock::rep> heardAt{0};
    s.audio->mixer().SetTap([&](const float* out, size_t count) {
        if (heard) return;
        const auto now = Clock::now();
        for (size_t i = 0; i < count * 2; ++i)
            if (std::abs(out[i]) > 1e-4f) {
                const double after = (double(frames) + double(i / 2)) / rate;
                heardAt = (now + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(after)))
                              .time_since_epoch()
                              .count();
                heard = true;
                return;
            }
    });
    double worst = 0, total = 0;
    int rounds = 0;
    const std::uint64_t underrunsBefore = s.audio->underruns();
    for (auto _ : state) {
        heard = false;
        const auto t0 = s.TapRowUntil(rounds, [&] { return heard.load(); });
        if (!heard || s.scene.manager->activeObject.get() != s.scene.songDetailsMenu.get()) {
            state.SkipWithError("the tap did not start the song");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(
                              Clock::time_point(Clock::duration(heardAt.load())) - t0)
                              .count();
        state.SetIterationTime(ms / 1000);
        worst = std::max(worst, ms);
        total += ms;
        ++rounds;
        s.scene.songDetailsMenu->onBack();
        s.runner->RunFor(1);
    }
    s.audio->mixer().SetTap(nullptr);
    state.SetLabel(std::string(s.audio->device().name()) + ", " + std::to_string(frames) +
                   "-frame buffer");
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = rounds ? total / rounds : 0;
    state.counters["underruns"] = static_cast<double>(s.audio->underruns() - underrunsBefore);
}
BENCHMARK(BM_TapToFirstAudible)
    ->Arg(1024)
    ->Arg(512)
    ->Arg(256)
    ->Arg(128)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

} // namespace

BENCHMARK_MAIN();
