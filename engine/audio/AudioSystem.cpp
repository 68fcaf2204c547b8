/*
 * Ties a mixer and an output device to the frame loop and keeps track of the current system. A
 * factory builds the mixer, then the device that draws from it, then hooks OnFrame in before
 * updates. Each frame passes on the pause state, services streamed clips, pumps the device and
 * drops one-shots that have been heard out. Systems nest: each remembers the one current before it
 * and restores it when destroyed.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <atomic>

namespace engine {
namespace {
AudioSystem* g_current = nullptr;
std::atomic<std::uint64_t> g_serial{1};
} // namespace

AudioSystem::AudioSystem(FrameLoop& loop, Options options)
    : loop_(loop), options_(options), serial_(g_serial++), previous_(g_current) {}

AudioSystem::~AudioSystem() {
    // The hook's callbacks hold a raw pointer to this system, so they go before anything they use.
    loop_.RemoveHook(hook_);
    // The device stops calling the mixer before the mixer goes.
    device_.reset();
    mixer_.reset();
    // A system that is no longer current leaves g_current alone.
    if (g_current == this) g_current = previous_;
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

std::unique_ptr<AudioSystem> AudioSystem::CreateNull(FrameLoop& loop) {
    return CreateNull(loop, Options{});
}

std::unique_ptr<AudioSystem> AudioSystem::CreateNull(FrameLoop& loop, Options options) {
    std::unique_ptr<AudioSystem> s(new AudioSystem(loop, options));
    s->mixer_ = std::make_unique<AudioMixer>(options.sampleRate);
    // The device keeps working with this mixer, so the mixer has to exist first and outlive it.
    s->device_ = std::make_unique<NullAudioDevice>(*s->mixer_, loop.world().clock().unscaledTime(),
                                                   options.nullLatency);
    s->hook_ = loop.AddHook(
        FrameLoop::Hook::BeforeUpdate, [p = s.get()] { p->OnFrame(); },
        [p = s.get()] { return p->NextFrameIn(); });
    g_current = s.get();
    return s;
}

std::unique_ptr<AudioSystem> AudioSystem::CreateDevice(FrameLoop& loop) {
    return CreateDevice(loop, Options{});
}

std::unique_ptr<AudioSystem> AudioSystem::CreateDevice(FrameLoop& loop, Options options) {
    auto sdl = std::make_unique<SdlAudioDevice>(options.sampleRate, options.bufferFrames);
    if (!sdl->ok()) {
        Log::Warning("No audio output (" + sdl->error() + "); sound is silent");
        // The fallback takes the caller's other options but no simulated latency.
        options.nullLatency = 0;
        return CreateNull(loop, options);
    }
    std::unique_ptr<AudioSystem> s(new AudioSystem(loop, options));
    // Uses the rate the device reports, which may differ from the one requested; pitch and anchors
    // depend on it.
    s->mixer_ = std::make_unique<AudioMixer>(sdl->sampleRate());
    sdl->Start(*s->mixer_);
    Log::Info("Audio output: " + std::string(sdl->name()) + ", " +
              std::to_string(sdl->sampleRate()) + " Hz, " + std::to_string(sdl->bufferFrames()) +
              "-frame buffer, " + std::to_string(static_cast<int>(sdl->latency() * 1000)) +
              " ms latency");
    // Moved only after the log line, which still reads from sdl.
    s->device_ = std::move(sdl);
    s->hook_ = loop.AddHook(
        FrameLoop::Hook::BeforeUpdate, [p = s.get()] { p->OnFrame(); },
        [p = s.get()] { return p->NextFrameIn(); });
    g_current = s.get();
    return s;
}

std::optional<double> AudioSystem::NextFrameIn() const {
    // What plays is followed frame by frame (positions, streamed clips, ends, voices to drop).
    if (devicePaused_ || !mixer_->AnyFollowed(device_->HeardFrame())) return std::nullopt;
    return 0;
}

void AudioSystem::OnFrame() {
    // Sound stops while the application is in the background, unless it runs there.
    const bool pause = Application::isPaused() && !Application::runInBackground();
    // The device is told only when the state changes, not every frame.
    if (pause != devicePaused_) {
        devicePaused_ = pause;
        device_->SetPaused(pause);
    }
    // Streamed clips ask for their next stretch before this frame's mixing.
    for (const auto& clip : mixer_->StreamedClips()) clip->Service();
    device_->Pump(loop_.world().clock().unscaledTime());
    // Reaping after Pump uses the newest heard frame, so a one-shot that ended during this pump
    // can go in the same frame.
    mixer_->Reap(device_->HeardFrame());
}

} // namespace engine
