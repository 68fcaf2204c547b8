#pragma once
// A component that plays a clip through the current AudioSystem: play, pause, un-pause, stop,
// time read and written (a seek), volume, pitch, pan, loop, mute, and one-shot effects.
//
// time() is what the listener hears now: the device's output latency is taken into account, so
// something shown at a time (a lyrics line) shows when that moment is heard. Right after Play or
// a seek it reads the start position until the sound reaches the listener.
//
// A clip that is still loading or filling (a stream) can be played: the source waits for frames,
// keeps counting as playing, and its time holds until they come.

#include "engine/audio/AudioMixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource : public Behaviour {
    ENGINE_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A new clip stops what was playing and puts the time back to 0.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Starts the clip from the time set while stopped (0 by default); restarts a playing or
    // paused clip from there.
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and this source's one-shots; the time goes back to 0.
    void Stop();
    // Playing or waiting for frames; false when paused, stopped or ended.
    bool isPlaying();
    bool isPaused() const { return paused_; }

    // Seconds into the clip, as heard now.
    float time();
    // A seek while playing or paused; the start of the next Play while stopped.
    void SetTime(float seconds);
    // The clip's length in seconds (0 without a clip).
    float clipLength() const;

    float volume() const { return params_.volume; }
    void SetVolume(float volume);
    float pitch() const { return params_.pitch; }
    void SetPitch(float pitch);
    // Stereo balance, -1 (left only) to +1 (right only).
    float panStereo() const { return params_.pan; }
    void SetPanStereo(float pan);
    bool loop() const { return params_.loop; }
    void SetLoop(bool loop);
    bool mute() const { return params_.mute; }
    void SetMute(bool mute);
    // Plays the clip when the source is enabled (default off: screens start sounds themselves).
    bool playOnAwake = false;

    // Plays `clip` once over whatever the source plays, at volume × `volumeScale`; it follows the
    // source's volume, pitch, pan and mute, ignores its loop, and ends by itself.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    // Plays `clip` once on a voice of its own at `volume`. There is no spatial sound: the
    // position is accepted and ignored.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position,
                                float volume = 1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AudioMixer* Mixer();
    AudioMixer::Status Status();
    void ApplyParams();
    void DropVoice();

    std::shared_ptr<AudioClip> clip_;
    AudioMixer::Params params_;
    AudioMixer::VoiceId voice_ = 0;
    std::uint64_t system_ = 0; // serial of the system the voices live in
    struct OneShot {
        AudioMixer::VoiceId id;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
    bool playingSilently_ = false; // played while no audio system existed
    float startTime_ = 0;
};

} // namespace engine
