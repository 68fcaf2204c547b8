/*
 * Keeps a clip, its settings and the ids of the voices playing for it, and leaves the sound itself
 * to the current system's mixer. Calls reach that mixer through Mixer(), which forgets ids
 * belonging to an earlier system. The end of a clip is noticed only when isPlaying() or time()
 * asks, and that call then stops the source. One-shots are separate voices, remembered with their
 * scale so that later setting changes reach them too.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace engine {
namespace {
// The scaled volume is capped at full: volume 0.5 with scale 3 plays at 1.
AudioMixer::Params OneShotParams(AudioMixer::Params p, float scale) {
    p.loop = false;
    p.volume = std::clamp(p.volume * scale, 0.0f, 1.0f);
    return p;
}
} // namespace

AudioSource::~AudioSource() {
    DropVoice();
}

// Null when there is no system. The call can reset voice_ to 0, so callers test voice_ after it,
// not just before.
AudioMixer* AudioSource::Mixer() {
    AudioSystem* s = AudioSystem::Current();
    if (!s) return nullptr;
    if (system_ != s->serial()) {
        // Voices of a system that is gone went with it.
        voice_ = 0;
        oneShots_.clear();
        system_ = s->serial();
    }
    return &s->mixer();
}

AudioMixer::Status AudioSource::Status() {
    AudioMixer* m = voice_ ? Mixer() : nullptr;
    if (!m || !voice_) return {};
    return m->Query(voice_, AudioSystem::Current()->HeardFrame());
}

// Compares serials itself instead of going through Mixer(); ids from another system are just
// forgotten.
void AudioSource::DropVoice() {
    AudioSystem* s = AudioSystem::Current();
    if (s && s->serial() == system_) {
        if (voice_) s->mixer().Stop(voice_);
        for (const auto& o : oneShots_) s->mixer().Stop(o.id);
    }
    voice_ = 0;
    oneShots_.clear();
}

// Setting the same clip again leaves playback alone. One-shots play on through a change of clip.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (voice_) {
        AudioMixer* m = Mixer();
        if (m && voice_) m->Stop(voice_);
        voice_ = 0;
    }
    clip_ = std::move(clip);
    paused_ = false;
    playingSilently_ = false;
    startTime_ = 0;
}

void AudioSource::Play() {
    AudioMixer* m = Mixer();
    if (m && voice_) m->Stop(voice_);
    voice_ = 0;
    paused_ = false;
    if (!clip_) return;
    if (!m) {
        // With no system there is no voice to follow: isPlaying() goes by this flag, and time()
        // stays at the start time.
        playingSilently_ = true;
        return;
    }
    voice_ = m->Start(clip_, params_, startTime_, false);
    // The start time serves one Play; the next begins at 0 unless SetTime is called while stopped.
    startTime_ = 0;
}

void AudioSource::Pause() {
    AudioMixer* m = Mixer();
    // Pausing a stopped source does nothing, so paused_ is not left set for it. One-shots are not
    // paused.
    if (!voice_ && !playingSilently_) return;
    paused_ = true;
    if (m && voice_) m->SetPaused(voice_, true, AudioSystem::Current()->HeardFrame());
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    AudioMixer* m = Mixer();
    if (m && voice_) m->SetPaused(voice_, false, AudioSystem::Current()->HeardFrame());
}

void AudioSource::Stop() {
    DropVoice();
    paused_ = false;
    playingSilently_ = false;
    startTime_ = 0;
}

// Still true while the last mixed frames are on their way to the listener, since `ended` waits for
// them to be heard.
bool AudioSource::isPlaying() {
    if (paused_) return false;
    if (playingSilently_) return true;
    if (!voice_) return false;
    const AudioMixer::Status s = Status();
    if (!s.exists || s.ended) {
        // The clip played to its end: the source is stopped, at time 0.
        Stop();
        return false;
    }
    return true;
}

float AudioSource::time() {
    if (!voice_) return startTime_;
    const AudioMixer::Status s = Status();
    if (!s.exists) return startTime_;
    if (s.ended) {
        Stop();
        return 0;
    }
    return static_cast<float>(s.seconds);
}

void AudioSource::SetTime(float seconds) {
    seconds = std::max(0.0f, seconds);
    // While the length is unknown the time is not capped; the mixer waits if it lies beyond what
    // is decoded.
    if (clip_ && clip_->lengthKnown()) seconds = std::min(seconds, clip_->length());
    AudioMixer* m = Mixer();
    if (m && voice_) {
        // An ended voice that has not been noticed yet plays again from here, because Seek clears
        // its finished mark.
        m->Seek(voice_, seconds);
        return;
    }
    startTime_ = seconds;
}

float AudioSource::clipLength() const {
    return clip_ ? clip_->length() : 0.0f;
}

// Without a mixer the settings just stay in params_, and the next Play hands them over.
void AudioSource::ApplyParams() {
    AudioMixer* m = Mixer();
    if (!m) return;
    if (voice_) m->SetParams(voice_, params_);
    for (const auto& o : oneShots_) m->SetParams(o.id, OneShotParams(params_, o.scale));
}

void AudioSource::SetVolume(float volume) {
    params_.volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyParams();
}

void AudioSource::SetPitch(float pitch) {
    params_.pitch = std::clamp(pitch, 0.0f, 4.0f);
    ApplyParams();
}

void AudioSource::SetPanStereo(float pan) {
    params_.pan = std::clamp(pan, -1.0f, 1.0f);
    ApplyParams();
}

void AudioSource::SetLoop(bool loop) {
    params_.loop = loop;
    AudioMixer* m = Mixer();
    // ApplyParams is not needed, as one-shots have looping forced off.
    if (m && voice_) m->SetParams(voice_, params_);
}

void AudioSource::SetMute(bool mute) {
    params_.mute = mute;
    ApplyParams();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    AudioMixer* m = Mixer();
    if (!m || !clip) return;
    // Forget one-shots that have ended; the mixer has dropped them already.
    const int64_t heard = AudioSystem::Current()->HeardFrame();
    std::erase_if(oneShots_, [&](const auto& o) { return !m->Query(o.id, heard).exists; });
    volumeScale = std::max(0.0f, volumeScale);
    // The scale is stored uncapped so each volume change starts from it: scale 2 gives 0.8 at
    // volume 0.4 and 1 at volume 0.5.
    oneShots_.push_back(
        {m->Start(std::move(clip), OneShotParams(params_, volumeScale), 0, true), volumeScale});
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume) {
    (void)position;
    AudioSystem* s = AudioSystem::Current();
    if (!s || !clip) return;
    AudioMixer::Params p;
    p.volume = std::clamp(volume, 0.0f, 1.0f);
    // The id is not kept, so no source can stop or change this voice; Reap drops it after its end.
    s->mixer().Start(std::move(clip), p, 0, true);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    // A source that goes inactive (a pooled sound returned to its pool) falls silent.
    Stop();
}

// The destructor does this again, but by then the ids are cleared and nothing is left to stop.
void AudioSource::OnDestroy() {
    DropVoice();
}

} // namespace engine
