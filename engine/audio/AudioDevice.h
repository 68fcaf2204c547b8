#pragma once
// Where the mixed frames go. The device decides when the mixer runs and tells which device frame
// the listener hears now.

#include <cstdint>
#include <string_view>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string_view name() const = 0;
    virtual int sampleRate() const = 0;
    // Device frames the listener has heard so far.
    virtual int64_t HeardFrame() const = 0;
    // Seconds from a frame being mixed to it being heard.
    virtual double latency() const = 0;
    // Once a frame on the main thread with the clock's real time (the null device mixes here).
    virtual void Pump(double realSeconds) {}
    // Application pause: the device stops asking for frames.
    virtual void SetPaused(bool paused) {}
    // False for a device nobody hears.
    virtual bool audible() const = 0;
    // Times the output ran dry: the device asked for frames later than the frames it still held
    // could last (a gap the listener hears).
    virtual std::uint64_t underruns() const { return 0; }
};

} // namespace engine
