/*
 * Opens SDL's default output as stereo float samples and lets SDL's audio thread pull frames from
 * the mixer. Each callback that mixes leaves the mixer's frame count and a timestamp under mutex_,
 * and HeardFrame estimates the audible position from that pair. The device opens paused, so Start
 * both hands over the mixer and sets it going.
 */
#include "engine/audio/SdlAudioDevice.h"

#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {

SdlAudioDevice::SdlAudioDevice(int wantedRate, int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = wantedRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(bufferFrames, 64, 8192));
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        error_ = SDL_GetError();
        return;
    }
    // SDL may have chosen another rate or buffer size, so the obtained values are kept. Format and
    // channel count were not open to change, so Callback can count on two floats a frame.
    rate_ = have.freq;
    bufferFrames_ = have.samples;
    if (const char* d = SDL_GetCurrentAudioDriver()) driver_ = std::string("sdl:") + d;
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing comes before the subsystem goes down, and after it no callback can still be using
    // this object.
    if (device_) SDL_CloseAudioDevice(device_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Start(AudioMixer& mixer) {
    if (!device_) return;
    // The lock keeps the callback from running while mixer_ changes.
    SDL_LockAudioDevice(device_);
    mixer_ = &mixer;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
    if (!d->mixer_) {
        std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    d->mixer_->Mix(out, frames);
    const int64_t end = d->mixer_->mixedFrames();
    const uint64_t now = SDL_GetPerformanceCounter();
    std::lock_guard lock(d->mutex_);
    // The device holds this buffer and the one before: a wait longer than both left it dry.
    if (d->callbackTicks_ != 0 && d->rate_ > 0) {
        const double since =
            double(now - d->callbackTicks_) / double(SDL_GetPerformanceFrequency());
        if (since > 2.0 * double(d->bufferFrames_) / d->rate_) ++d->underruns_;
    }
    d->mixedEnd_ = end;
    d->callbackTicks_ = now;
}

std::uint64_t SdlAudioDevice::underruns() const {
    std::lock_guard lock(mutex_);
    return underruns_;
}

double SdlAudioDevice::latency() const {
    // Two buffers of 1024 frames at 48000 Hz give about 43 ms.
    return rate_ > 0 ? 2.0 * bufferFrames_ / rate_ : 0.0;
}

// With 10240 frames mixed, buffers of 1024, 48000 Hz and 10 ms since the callback, the result is
// 10240 - 2048 + 480 = 8672. Right after the first callback the sum is negative, and the clamp
// lifts it to lastHeard_, which starts at 0.
int64_t SdlAudioDevice::HeardFrame() const {
    std::lock_guard lock(mutex_);
    if (callbackTicks_ == 0) return 0;
    const double since = double(SDL_GetPerformanceCounter() - callbackTicks_) /
                         double(SDL_GetPerformanceFrequency());
    auto heard =
        static_cast<int64_t>(double(mixedEnd_ - 2 * int64_t(bufferFrames_)) + since * rate_);
    // Never past what was mixed, never backwards.
    heard = std::clamp<int64_t>(heard, lastHeard_, mixedEnd_);
    lastHeard_ = heard;
    return heard;
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

} // namespace engine
