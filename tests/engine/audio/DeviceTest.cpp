// The SDL2 output device, through SDL's dummy driver (it consumes frames in real time, with no
// sound card), and the fall-back to the null device when no output opens.
#include "AudioRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;
using namespace audio_test;

namespace {

TEST(SdlDevice, PlaysAndReportsWhatWasHeard) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    HeadlessRunner runner;
    auto audio = AudioSystem::CreateDevice(runner.loop());
    if (!audio->audible()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
    EXPECT_GT(audio->latency(), 0.0);
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->SetClip(Tone(440, 5.0));
    s->Play();
    // Frames until the device has played some of the tone; a busy machine may take a while.
    const auto start = std::chrono::steady_clock::now();
    const auto since = [&] { return std::chrono::steady_clock::now() - start; };
    while ((since() < std::chrono::milliseconds(400) || s->time() <= 0.0) &&
           since() < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runner.Step();
    }
    EXPECT_TRUE(s->isPlaying());
    // Heard time never runs ahead of what was mixed, nor past the time that went by, give or take
    // the device's latency twice: the dummy driver pulls its buffers a little ahead of real time,
    // which shows with small buffers.
    const double t = s->time();
    const double wentBy = std::chrono::duration<double>(since()).count();
    EXPECT_GT(t, 0.0);
    EXPECT_LE(t, wentBy + 2 * audio->latency());
    EXPECT_LE(audio->HeardFrame(), audio->mixer().mixedFrames());
    s->Stop();
    audio.reset();
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlDevice, WritesTheMixedSoundToTheOutput) {
    // SDL's disk driver writes what the device plays to a file, in real time.
    const std::string file =
        ::testing::TempDir() + "lorra_audio_out_" + std::to_string(::getpid()) + ".raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        HeadlessRunner runner;
        auto audio = AudioSystem::CreateDevice(runner.loop());
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        if (!audio->audible()) GTEST_SKIP() << "SDL's disk audio driver is not available";
        auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
        s->SetClip(Tone(440, 5.0));
        s->SetPanStereo(-1);
        s->Play();
        // Until the driver has written 0.2 s of stereo floats, however slowly the machine runs.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto written = [&] {
            std::error_code ec;
            const auto size = std::filesystem::file_size(file, ec);
            return ec ? 0 : size;
        };
        while (written() < 9600 * 2 * sizeof(float) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            runner.Step();
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> out;
    float pair[2];
    while (in.read(reinterpret_cast<char*>(pair), sizeof pair))
        out.insert(out.end(), pair, pair + 2);
    std::remove(file.c_str());
    ASSERT_GT(out.size() / 2, 4800u);
    // Stereo float frames at the device's rate: the tone on the left, nothing on the right.
    size_t first = 0;
    while (first < out.size() / 2 && out[2 * first] == 0.0f) ++first;
    ASSERT_LT(first + 2400, out.size() / 2);
    EXPECT_NEAR(Frequency(out, first, 2400, 48000), 440, 25);
    float right = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) right = std::max(right, std::abs(out[2 * i + 1]));
    EXPECT_EQ(right, 0.0f);
}

TEST(SdlDevice, WithoutAnOutputFallsBackToTheNullDevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    HeadlessRunner runner;
    auto audio = AudioSystem::CreateDevice(runner.loop());
    ::unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio->audible());
    EXPECT_TRUE(log.Contains("No audio output"));
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->SetClip(Tone(440, 2.0));
    s->Play();
    runner.RunFor(1.0);
    EXPECT_NEAR(s->time(), 1.0, 1e-4);
}

} // namespace
