// MP3 decoding speed (x real time; the target is at least 100x) and the mixer's cost for one
// 60 Hz frame with 8 sources.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

const std::string kSong = std::string(LORRA_AUDIO_FIXTURES) + "/tones3.mp3";

void Mp3DecodeFile(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        std::string error;
        auto clip = AudioClip::Decode(kSong, error);
        if (!clip) {
            state.SkipWithError(error.c_str());
            return;
        }
        seconds += clip->length();
        benchmark::DoNotOptimize(clip);
    }
    // Seconds of audio decoded per second of CPU time.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(Mp3DecodeFile)->Unit(benchmark::kMillisecond);

void Mp3DecodeStreamBytes(benchmark::State& state) {
    std::ifstream in(kSong, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    double seconds = 0;
    for (auto _ : state) {
        std::string error;
        auto clip = AudioClip::DecodeBytes("song", bytes, error);
        if (!clip) {
            state.SkipWithError(error.c_str());
            return;
        }
        seconds += clip->length();
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(Mp3DecodeStreamBytes)->Unit(benchmark::kMillisecond);

// Eight sources as a screen has them at worst: the song (44.1 kHz stereo, resampled), looping
// music, and effects at several pitches, volumes and pans. Arg 1: every source at the device
// rate and pitch 1.
void Mix8SourcesOneFrame(benchmark::State& state) {
    const bool plain = state.range(0) == 1;
    AudioMixer mixer(48000);
    std::string error;
    auto song = AudioClip::Decode(kSong, error);
    std::vector<float> tone(48000 * 3);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * std::sin(2 * 3.14159265f * 440.0f * float(i) / 48000.0f);
    auto effect = AudioClip::FromSamples("tone", 1, 48000, tone);
    for (int i = 0; i < 8; ++i) {
        AudioMixer::Params p;
        p.loop = true;
        p.volume = 0.5f + 0.05f * i;
        p.pan = -1.0f + 0.25f * i;
        p.pitch = plain ? 1.0f : 0.8f + 0.1f * i;
        mixer.Start(plain || i % 2 ? effect : song, p, 0.1 * i, false);
    }
    std::vector<float> out(800 * 2);
    for (auto _ : state) {
        mixer.Mix(out.data(), 800); // 1/60 s at 48 kHz
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(plain ? "48 kHz, pitch 1" : "mixed rates and pitches");
}
BENCHMARK(Mix8SourcesOneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
