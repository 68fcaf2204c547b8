#pragma once
// Plays an MP3 that arrives in pieces (a download in progress) through an AudioSource (the one on
// the same object, added when there is none). Feed hands over bytes as they come; a worker
// decodes them; Play starts the sound as soon as `startBufferSeconds` are decoded (or the whole
// stream, when it is shorter). With forceBuffering, running dry pauses the sound until that much
// is buffered again; without it the sound goes on as soon as frames arrive.
//
// SetTarget fills the stream by itself: from an http(s) address through the current HttpClient
// (polled each frame by its owner), bytes handed over as they arrive, or from a local file read
// on a worker.
//
// Everything decoded is kept (about 10 MB a minute of 44.1 kHz stereo), so a seek back never
// waits; a song played from its downloaded file should go through Mp3FilePlayer instead. Feed and
// EndOfStream may be called from any thread; the rest from the main thread.

#include "engine/audio/PlaybackState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class AudioSource;
class HttpTransfer;

class Mp3StreamPlayer : public Behaviour {
    ENGINE_COMPONENT(Mp3StreamPlayer)
public:
    Mp3StreamPlayer();
    ~Mp3StreamPlayer() override;

    Ref<AudioSource> audioSource;
    float startBufferSeconds = 0.5f;
    bool forceBuffering = false;
    // The most that bufferedTime reports (the scale of a buffer bar).
    float maxBufferTime = 10.0f;

    // A new, empty stream named `name` (for messages); what was playing stops.
    void Open(std::string name = "stream");
    // A new stream from an address (http or https) or a local file path. A failed download or a
    // missing file makes the stream fail with the reason in error().
    void SetTarget(const std::string& target);
    const std::string& target() const { return target_; }
    void Feed(std::span<const uint8_t> bytes);
    // No more bytes will come.
    void EndOfStream();
    // Stops and forgets the stream and its frames.
    void Dispose();

    void Play();
    void Pause();
    // Back to the start; what was decoded is kept.
    void Stop();

    float volume() const;
    void SetVolume(float volume);
    float pan() const;
    void SetPan(float pan);

    PlaybackState playbackState() const { return state_; }
    // Waiting for frames while asked to play.
    bool isBuffering() const { return buffering_; }
    // Decoded seconds ahead of the position, at most maxBufferTime.
    float bufferedTime() const;
    float currentTime();
    // Seconds decoded so far; the whole stream's length once it has ended.
    float decodedTime() const;
    bool ended() const;
    // Why the stream cannot be played (not MP3 data), or what was wrong with it.
    std::string error() const;
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    using StateListener = std::function<void(PlaybackState)>;
    size_t AddStateListener(StateListener listener);
    void RemoveStateListener(size_t id);

    void Awake() override;
    void Update() override;

private:
    struct Decoding;
    AudioSource* Source();
    void SetState(PlaybackState state);
    bool EnoughBuffered() const;

    void FeedFromTransfer();

    std::shared_ptr<Decoding> feed_;
    std::string target_;
    std::shared_ptr<HttpTransfer> transfer_;
    size_t transferFed_ = 0;
    std::shared_ptr<AudioClip> clip_;
    PlaybackState state_ = PlaybackState::Stopped;
    bool sourceStarted_ = false;
    bool buffering_ = false;
    bool failureReported_ = false;
    std::vector<std::pair<size_t, StateListener>> listeners_;
    size_t nextListener_ = 1;
};

} // namespace engine
