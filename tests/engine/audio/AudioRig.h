#pragma once
// What the audio tests share: a headless runner with a null audio device whose output is
// recorded, the fixtures' paths, and a pitch estimate for telling tones apart.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace audio_test {

inline std::string Fixture(const std::string& name) {
    const char* root = std::getenv("LORRA_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/engine/audio/fixtures/" + name;
}

// Left-channel frequency from zero crossings over stereo frames [first, first + count).
inline double Frequency(const std::vector<float>& stereo, size_t first, size_t count, int rate) {
    size_t crossings = 0;
    for (size_t i = first + 1; i < first + count && 2 * i < stereo.size(); ++i)
        if ((stereo[2 * (i - 1)] < 0) != (stereo[2 * i] < 0)) ++crossings;
    return crossings * rate / (2.0 * double(count));
}

struct AudioRig {
    explicit AudioRig(engine::AudioSystem::Options options = {}) {
        audio = engine::AudioSystem::CreateNull(runner.loop(), options);
        audio->mixer().SetTap(
            [this](const float* f, size_t n) { out.insert(out.end(), f, f + 2 * n); });
    }
    ~AudioRig() { audio.reset(); }

    int rate() const { return audio->mixer().sampleRate(); }
    // Output frames recorded so far.
    size_t frames() const { return out.size() / 2; }
    float Left(size_t frame) const { return out.at(2 * frame); }
    float Right(size_t frame) const { return out.at(2 * frame + 1); }
    // Waits for the workers, then one frame so their hand-backs run.
    void Settle() {
        runner.loop().tasks().WaitIdle();
        runner.Step();
    }

    engine::HeadlessRunner runner;
    std::unique_ptr<engine::AudioSystem> audio;
    std::vector<float> out;
};

// A clip holding one value on every sample (per channel), so mixed levels can be read exactly.
inline std::shared_ptr<engine::AudioClip> Level(float left, float right, double seconds,
                                                int rate = 48000, int channels = 2) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> s;
    for (size_t i = 0; i < frames; ++i) {
        s.push_back(left);
        if (channels == 2) s.push_back(right);
    }
    return engine::AudioClip::FromSamples("level", channels, rate, s);
}

inline std::shared_ptr<engine::AudioClip> Tone(double hz, double seconds, int rate = 48000) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * double(i) / rate));
    return engine::AudioClip::FromSamples("tone", 1, rate, s);
}

} // namespace audio_test
