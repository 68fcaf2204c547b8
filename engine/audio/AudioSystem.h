#pragma once
// The audio of a frame loop: one mixer and one output device, joined to the loop's frame.
//
// Headless (tests): a null device that mixes, at the start of every frame, exactly the time the
// stepped clock advanced by, so a source's time follows the clock to the frame:
//
//     HeadlessRunner runner;
//     auto audio = AudioSystem::CreateNull(runner.loop());
//
// Desktop: the SDL2 audio device, opened after the window (SDL is started by then):
//
//     DesktopRunner runner(options);
//     runner.Open(error);
//     auto audio = AudioSystem::CreateDevice(runner.loop());
//     int status = runner.Run();
//     audio.reset(); // before the runner and its loop go
//
// When no output device opens (no sound card, a CI machine) CreateDevice logs a warning and uses
// the null device on the same clock, so the program runs silently with time still advancing.
//
// Either way the system hooks itself in at FrameLoop::Hook::BeforeUpdate: the null device mixes
// there (so Update and everything after it read positions that include this frame's time),
// streamed clips hand their worker the next stretch to decode, and one-shot voices that were heard
// to their end are dropped. While the application is paused (in the background) and does not run
// in the background, the device stops and every position holds. Sources made while no system exists
// stay silent, and their time does not advance. While a voice plays that frames must follow (a
// streamed clip, or one that ends), the loop runs every frame; paused, silent or a looped clip
// held whole (background music), sound asks for none: a follower of such a clip wants frames
// itself.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/loop/FrameLoop.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class AudioSystem {
public:
    struct Options {
        int sampleRate = 48000;
        // Frames per device callback (the SDL device); the output latency (two buffers) follows
        // from it: 256 at 48 kHz is about 11 ms, where 1024 was 43. The device may give another
        // size (SDL picks what the driver allows); the log line says which.
        int bufferFrames = 256;
        // The null device's simulated output latency, in seconds (tests of what is heard).
        double nullLatency = 0;
    };

    static std::unique_ptr<AudioSystem> CreateNull(FrameLoop& loop);
    static std::unique_ptr<AudioSystem> CreateNull(FrameLoop& loop, Options options);
    static std::unique_ptr<AudioSystem> CreateDevice(FrameLoop& loop);
    static std::unique_ptr<AudioSystem> CreateDevice(FrameLoop& loop, Options options);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The newest live system; sources play through it.
    static AudioSystem* Current();
    // Distinguishes systems: a voice started in one is never looked for in another.
    std::uint64_t serial() const { return serial_; }

    AudioMixer& mixer() { return *mixer_; }
    AudioDevice& device() { return *device_; }
    int64_t HeardFrame() const { return device_->HeardFrame(); }
    double latency() const { return device_->latency(); }
    bool audible() const { return device_->audible(); }
    // Device callbacks that came too late to keep the output fed (see AudioDevice::underruns).
    std::uint64_t underruns() const { return device_->underruns(); }

private:
    AudioSystem(FrameLoop& loop, Options options);
    void OnFrame();
    std::optional<double> NextFrameIn() const;

    FrameLoop& loop_;
    Options options_;
    std::uint64_t serial_;
    AudioSystem* previous_ = nullptr;
    std::unique_ptr<AudioMixer> mixer_;
    std::unique_ptr<AudioDevice> device_;
    FrameLoop::HookId hook_ = 0;
    bool devicePaused_ = false;
};

} // namespace engine
