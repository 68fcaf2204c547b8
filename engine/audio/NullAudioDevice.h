#pragma once
// A device nobody hears, mixed on the main thread in step with the frame clock: each Pump mixes
// exactly the frames that the clock's real time has advanced by, so positions in the headless
// runner follow the stepped clock to the frame. A simulated output latency makes it mix ahead of
// what it reports as heard, as a real device does.

#include "engine/audio/AudioDevice.h"

#include <vector>

namespace engine {

class AudioMixer;

class NullAudioDevice : public AudioDevice {
public:
    NullAudioDevice(AudioMixer& mixer, double startSeconds, double latencySeconds = 0);

    std::string_view name() const override { return "null"; }
    int sampleRate() const override;
    int64_t HeardFrame() const override { return heard_; }
    double latency() const override { return latency_; }
    void Pump(double realSeconds) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    bool audible() const override { return false; }

private:
    AudioMixer& mixer_;
    const double start_;
    const double latency_;
    int64_t heard_ = 0;
    int64_t target_ = 0;
    double pausedFor_ = 0;
    double lastSeconds_ = 0;
    bool paused_ = false;
    std::vector<float> buffer_;
};

} // namespace engine
