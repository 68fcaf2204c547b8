/*
 * Works out a frame position from the time handed to Pump, less the time spent paused, and mixes
 * just enough to reach that position plus the latency; the mixed samples are then left unused.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioDevice::NullAudioDevice(AudioMixer& mixer, double startSeconds, double latencySeconds)
    : mixer_(mixer), start_(startSeconds), latency_(std::max(0.0, latencySeconds)),
      lastSeconds_(startSeconds) {}

int NullAudioDevice::sampleRate() const {
    return mixer_.sampleRate();
}

void NullAudioDevice::Pump(double realSeconds) {
    // While paused the device consumes nothing, as a stopped output stream would.
    if (paused_) pausedFor_ += std::max(0.0, realSeconds - lastSeconds_);
    lastSeconds_ = realSeconds;
    if (paused_) return;
    const double rate = mixer_.sampleRate();
    const double played = std::max(0.0, realSeconds - start_ - pausedFor_);
    // Started at 10 s and pumped at 12.5 s with 0.5 s paused, 2 s have played: at 48000 Hz that is
    // 96000 frames heard, and 0.1 s of latency puts the target at 100800.
    heard_ = std::llround(played * rate);
    target_ = std::llround((played + latency_) * rate);
    int64_t behind = target_ - mixer_.mixedFrames();
    constexpr int64_t kBlock = 4096;
    buffer_.resize(kBlock * 2);
    while (behind > 0) {
        const int64_t n = std::min(behind, kBlock);
        mixer_.Mix(buffer_.data(), static_cast<size_t>(n));
        behind -= n;
    }
}

} // namespace engine
