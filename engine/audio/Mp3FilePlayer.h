#pragma once
// Plays a local MP3 file through an AudioSource (the one on the same object, added when there is
// none). The file is streamed: a worker decodes a window around the play position, so a long
// song holds a few seconds of frames, not all of them (a seek outside them waits a frame or two
// for the worker, its time reading the new place meanwhile). Load returns at once; Play may come
// before the first frames are there (the sound starts when they are). The length is known when Load
// returns (from the file's header) and made exact once the worker has read every frame header.

#include "engine/audio/AudioClip.h"
#include "engine/audio/PlaybackState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioSource;

class Mp3FilePlayer : public Behaviour {
    ENGINE_COMPONENT(Mp3FilePlayer)
public:
    Ref<AudioSource> audioSource;
    // Frames kept behind and ahead of the play position (for the next Load).
    AudioClip::Window window;
    // Each frame while playing, with the playback time in seconds.
    std::function<void(float)> onTime;
    // On the main thread when a Load has finished (check error()).
    std::function<void()> onLoaded;

    // Stops, then starts decoding `path`. A file that cannot be decoded logs an error and leaves
    // the player stopped.
    void Load(const std::string& path);
    // From the start (or the time set while stopped); from where it was when paused.
    void Play();
    void Pause();
    void Stop();
    // Seek, in seconds.
    void ChangeCurrentTime(float seconds);
    void SetPan(float pan);

    // Seconds; 0 until known.
    float totalTime() const;
    float currentTime();
    PlaybackState playbackState();
    bool loaded() const;
    // Why the last Load failed, or what was wrong with a file that still plays.
    std::string error() const;
    const std::string& path() const { return path_; }
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    void Awake() override;
    void Update() override;

private:
    AudioSource* Source();

    std::shared_ptr<AudioClip> clip_;
    std::string path_;
    PlaybackState state_ = PlaybackState::Stopped;
    std::uint64_t loadSerial_ = 0;
};

} // namespace engine
