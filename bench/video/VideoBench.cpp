// The video player on the 60 s demo video (854 x 480 H.264 at 25 pictures a second, AAC sound;
// any other frame rate is read from the file;
// `cmake --build --preset release --target demo_content` makes it, LORRA_DEMO_VIDEO names
// another):
// - VideoDecode: every picture decoded and converted to RGBA on the one picture thread, the
//   clock stepped one picture at a time as soon as the next is ready. Pictures per second of
//   wall time; the target is at least 4x real time.
// - VideoPlayback60s: the whole video played at real speed through the player component, with
//   the null audio device and a simulated output latency of 50 ms. Each frame compares the
//   time of the picture on show with the sound heard then: a picture is in step while the sound
//   heard lies within its own interval [picture time, picture time + 1 / fps); drift is how far
//   outside that it lies (the target is under 40 ms)
//   and reads the resident memory (the target is under 120 MB).
#include "bench/support/ProcessStats.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/video/FfmpegVideoBackend.h"
#include "engine/video/VideoPlayer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

using namespace engine;

namespace {

std::string DemoVideo() {
    const char* env = std::getenv("LORRA_DEMO_VIDEO");
    return env ? env : LORRA_DEMO_VIDEO;
}

bool HaveVideo(benchmark::State& state) {
    if (std::filesystem::exists(DemoVideo())) return true;
    state.SkipWithError(
        ("no demo video at " + DemoVideo() + " (build the demo_content target first)").c_str());
    return false;
}

// The file's own seconds between pictures.
double PictureSeconds() {
    HeadlessRunner runner;
    FfmpegVideoBackend video{Ref<AudioSource>()};
    video.Open(DemoVideo());
    for (int step = 0; step < 100000 && !video.Tick().opened; ++step) {
        video.WaitForDecoders(10000);
        runner.Step();
    }
    return video.frameSeconds();
}

void VideoDecode(benchmark::State& state) {
    if (!HaveVideo(state)) return;
    const double pictureSeconds = PictureSeconds();
    if (pictureSeconds <= 0) {
        state.SkipWithError("the video did not open");
        return;
    }
    double frames = 0, seconds = 0;
    for (auto _ : state) {
        HeadlessRunner::Options options;
        options.frameSeconds = pictureSeconds; // one step a picture
        HeadlessRunner runner(options);
        FfmpegVideoBackend::Options decode;
        decode.decodeThreads = 1;
        FfmpegVideoBackend video(Ref<AudioSource>(), decode); // pictures only
        video.Open(DemoVideo());
        while (!video.Tick().opened) {
            video.WaitForDecoders(10000);
            runner.Step();
        }
        video.Play();
        for (int step = 0; step < 100000; ++step) {
            video.WaitForDecoders(10000);
            runner.Step();
            if (video.Tick().ended) break;
        }
        frames += double(video.framesShown());
        seconds += video.length();
        if (video.framesSkipped() != 0) state.SkipWithError("pictures were skipped");
    }
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(VideoDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void VideoPlayback60s(benchmark::State& state) {
    if (!HaveVideo(state)) return;
    for (auto _ : state) {
        const long baseKb = bench_support::StatusKb("VmRSS:");
        HeadlessRunner runner;
        AudioSystem::Options audioOptions;
        audioOptions.nullLatency = 0.05;
        auto audio = AudioSystem::CreateNull(runner.loop(), audioOptions);
        auto* player = GameObject::Create("video")->AddComponent<VideoPlayer>();
        bool ended = false;
        player->endReached.Add([&] { ended = true; });
        player->SetPath(DemoVideo());
        auto* backend = dynamic_cast<FfmpegVideoBackend*>(player->backend());
        if (backend == nullptr) {
            state.SkipWithError(("no video backend: " + player->error()).c_str());
            return;
        }
        auto& video = *backend;
        player->Play();
        double worstDrift = 0, sumDrift = 0, worstLag = 0;
        long peakKb = 0;
        int samples = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 1; !ended && frame < 60 * 75; ++frame) {
            // Real speed: the decoders get no more time than on a device.
            std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 16667));
            runner.Step();
            peakKb = std::max(peakKb, bench_support::StatusKb("VmRSS:"));
            if (player->state() != VideoPlayer::State::Playing || video.pictureTime() < 0) continue;
            if (!player->audioSource->isPlaying()) continue; // the sound has ended
            const double heard = player->audioSource->time();
            const double shown = video.pictureTime();
            const double drift = heard < shown ? shown - heard // the picture is early
                                 : heard >= shown + video.frameSeconds()
                                     ? heard - shown - video.frameSeconds() // the picture is late
                                     : 0;
            worstDrift = std::max(worstDrift, drift);
            worstLag = std::max(worstLag, std::abs(heard - video.pictureTime()));
            sumDrift += drift;
            ++samples;
        }
        if (!ended) state.SkipWithError("the video did not end");
        state.counters["drift_max_ms"] = worstDrift * 1000;
        state.counters["drift_mean_ms"] = samples ? sumDrift / samples * 1000 : 0;
        // Includes the up to 40 ms a picture is meant to stay on show.
        state.counters["picture_to_sound_max_ms"] = worstLag * 1000;
        state.counters["pictures_skipped"] = double(video.framesSkipped());
        state.counters["rss_peak_mb"] = double(peakKb) / 1024;
        state.counters["rss_added_mb"] = double(peakKb - baseKb) / 1024;
        GameObject::Destroy(player->gameObject());
        runner.Step();
        audio.reset();
    }
}
BENCHMARK(VideoPlayback60s)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
