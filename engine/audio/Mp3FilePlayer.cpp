/*
 * Plays an MP3 file by joining a streamed clip to an AudioSource and keeping a playback state of
 * its own beside the source's. Load stops the old song, opens the clip, probes the file for a
 * first length and hands the clip to the source. The transport calls then drive the source and
 * record the state, which playbackState corrects when the source has run out. A load serial keeps
 * the callback of an earlier Load from touching the current one.
 */
#include "engine/audio/Mp3FilePlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Mp3FilePlayer::Awake() {
    Source();
}

// Finds or adds the source on first need, so calls made before Awake work too. Null while there is
// neither a source nor a game object, hence the checks in the callers.
AudioSource* Mp3FilePlayer::Source() {
    if (!audioSource && gameObject()) {
        audioSource = gameObject()->GetComponent<AudioSource>();
        if (!audioSource) audioSource = gameObject()->AddComponent<AudioSource>();
    }
    return audioSource.get();
}

void Mp3FilePlayer::Load(const std::string& path) {
    Stop();
    path_ = path;
    // Load A takes 1 and Load B takes 2; when A's callback arrives it finds 2 and returns without
    // effect.
    const std::uint64_t serial = ++loadSerial_;
    Ref<Mp3FilePlayer> self(this);
    clip_ = AudioClip::OpenStreamed(
        path,
        [self, serial](AudioClip& clip) {
            Mp3FilePlayer* p = self.get();
            if (!p || p->loadSerial_ != serial) return; // a later Load replaced this one
            // A failed clip stops the player, while an error text on any other clip is only a
            // warning. onLoaded runs in both cases.
            if (clip.loadState() == AudioClip::LoadState::Failed) {
                Log::Error("Cannot play: " + clip.error());
                p->Stop();
            } else if (!clip.error().empty()) {
                Log::Warning(clip.error());
            }
            if (p->onLoaded) p->onLoaded();
        },
        window);
    // Only the file's start is read here (a few kilobytes), so that the length is there when
    // Load returns, as a time display wants it; the worker corrects it after its scan.
    int channels = 0, rate = 0;
    int64_t frames = 0;
    // Skipped when the clip already has frames. If the probe finds no MP3 the clip is left as it
    // is, and the callback reports the failure.
    if (clip_->decodedFrames() == 0 && Mp3Decoder::Probe(path, channels, rate, frames)) {
        clip_->SetFormat(channels, rate);
        if (frames > 0) clip_->SetExpectedFrames(size_t(frames), true);
    }
    if (AudioSource* s = Source()) s->SetClip(clip_);
}

void Mp3FilePlayer::Play() {
    AudioSource* s = Source();
    if (!s || !clip_ || clip_->loadState() == AudioClip::LoadState::Failed) return;
    // While already Playing neither branch runs, so a second Play does not restart the song.
    if (state_ == PlaybackState::Paused)
        s->UnPause();
    else if (state_ == PlaybackState::Stopped)
        s->Play();
    state_ = PlaybackState::Playing;
}

void Mp3FilePlayer::Pause() {
    if (state_ != PlaybackState::Playing) return;
    if (AudioSource* s = Source()) s->Pause();
    state_ = PlaybackState::Paused;
}

void Mp3FilePlayer::Stop() {
    if (AudioSource* s = Source()) s->Stop();
    state_ = PlaybackState::Stopped;
}

void Mp3FilePlayer::ChangeCurrentTime(float seconds) {
    if (AudioSource* s = Source()) s->SetTime(seconds);
}

void Mp3FilePlayer::SetPan(float pan) {
    if (AudioSource* s = Source()) s->SetPanStereo(pan);
}

float Mp3FilePlayer::totalTime() const {
    return clip_ && clip_->lengthKnown() ? clip_->length() : 0.0f;
}

float Mp3FilePlayer::currentTime() {
    AudioSource* s = Source();
    return s ? s->time() : 0.0f;
}

// The end of a song is noticed here, on asking, so state_ alone may still say Playing after the
// source has stopped.
PlaybackState Mp3FilePlayer::playbackState() {
    // A song that played to its end is stopped.
    if (state_ == PlaybackState::Playing) {
        AudioSource* s = Source();
        if (!s || !s->isPlaying()) state_ = PlaybackState::Stopped;
    }
    return state_;
}

bool Mp3FilePlayer::loaded() const {
    return clip_ && clip_->loadState() == AudioClip::LoadState::Loaded;
}

std::string Mp3FilePlayer::error() const {
    return clip_ ? clip_->error() : std::string();
}

void Mp3FilePlayer::Update() {
    // Goes through playbackState so that the end is noticed each frame and onTime is not called
    // after it.
    if (playbackState() == PlaybackState::Playing && onTime) onTime(currentTime());
}

} // namespace engine
