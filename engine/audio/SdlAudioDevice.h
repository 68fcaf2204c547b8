#pragma once
// The SDL2 audio output: SDL's audio thread asks for frames and the mixer fills them. The heard
// frame is estimated from the last callback: what it had mixed, less the frames still queued in
// the device (the callback's buffer and the one before it), plus the time since.

#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace engine {

class AudioMixer;

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output; check ok() (error() tells why it did not open).
    SdlAudioDevice(int wantedRate, int bufferFrames);
    ~SdlAudioDevice() override;

    bool ok() const { return device_ != 0; }
    const std::string& error() const { return error_; }
    // Starts the callback; the mixer must be made at sampleRate() and outlive the device.
    void Start(AudioMixer& mixer);

    std::string_view name() const override { return driver_; }
    int sampleRate() const override { return rate_; }
    int bufferFrames() const { return bufferFrames_; }
    int64_t HeardFrame() const override;
    double latency() const override;
    void SetPaused(bool paused) override;
    bool audible() const override { return true; }
    // A callback more than two buffers after the one before: the queued buffer had run out.
    std::uint64_t underruns() const override;

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    bool subsystem_ = false;
    int rate_ = 0;
    int bufferFrames_ = 0;
    std::string driver_ = "sdl";
    std::string error_;
    AudioMixer* mixer_ = nullptr;
    mutable std::mutex mutex_;
    int64_t mixedEnd_ = 0;
    uint64_t callbackTicks_ = 0;
    uint64_t underruns_ = 0;
    mutable int64_t lastHeard_ = 0;
};

} // namespace engine
