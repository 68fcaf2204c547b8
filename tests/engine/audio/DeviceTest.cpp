// The SDL2 output device, through SDL's dummy driver (it consumes frames in real time, with no
// sound card), and the fall-back to the null device when no output opens.
#include "AudioRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runner.Step();
    }
    EXPECT_TRUE(s->isPlaying());
    // Heard time never runs ahead of what was mixed, nor past the time that went by.
    const double t = s->time();
    EXPECT_GT(t, 0.0);
    EXPECT_LE(t, 0.45);
    EXPECT_LE(audio->HeardFrame(), audio->mixer().mixedFrames());
    s->Stop();
    audio.reset();
    ::unsetenv("SDL_AUDIODRIVER");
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
