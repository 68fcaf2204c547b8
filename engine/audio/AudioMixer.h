#pragma once
// Mixes voices (a clip playing with its volume, pitch, pan, loop and mute) into stereo float
// frames at the device's rate. Mix runs on the device's thread (the audio callback, or the main
// thread for the null device); every other member is called from the main thread. All of them
// take the mixer's lock.
//
// Positions: each voice keeps its write head (what has been mixed) and a short history of which
// device frame carried which clip position, so that the position the listener hears now can be
// read back from the device's heard frame, output latency included.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

class AudioMixer {
public:
    using VoiceId = std::uint64_t;

    struct Params {
        float volume = 1;
        float pitch = 1; // playback speed; 0 holds the voice in place
        float pan = 0;   // -1 left .. +1 right: a balance, +1 leaves only the right channel
        bool loop = false;
        bool mute = false;
    };

    struct Status {
        bool exists = false;
        bool paused = false;
        bool ended = false;   // a non-looping voice reached its end and it has been heard
        bool waiting = false; // the clip is still filling and the voice has caught up with it
        double seconds = 0;   // the clip position the listener hears now
    };

    explicit AudioMixer(int sampleRate);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return rate_; }

    // A one-shot voice is dropped by Reap once it has been heard to its end.
    VoiceId Start(std::shared_ptr<AudioClip> clip, const Params& params, double startSeconds,
                  bool oneShot);
    void SetParams(VoiceId id, const Params& params);
    // Pausing keeps the position the listener heard last; resuming continues from there.
    void SetPaused(VoiceId id, bool paused, int64_t heardFrame);
    void Seek(VoiceId id, double seconds);
    void Stop(VoiceId id);
    Status Query(VoiceId id, int64_t heardFrame) const;
    void Reap(int64_t heardFrame);
    size_t voiceCount() const;
    // Whether a voice plays that the frames must follow: neither paused nor heard to its end, and
    // not a looped clip held whole (that one plays on by itself on the device: background music).
    bool AnyFollowed(int64_t heardFrame) const;
    // The streamed clips of the voices (their windows are refilled from the main thread).
    std::vector<std::shared_ptr<AudioClip>> StreamedClips() const;

    void SetMasterVolume(float volume);
    float masterVolume() const;
    // Sees every mixed block, on the thread that mixes (tests record the output with it).
    void SetTap(std::function<void(const float* frames, size_t count)> tap);

    // Overwrites `out` with `frames` stereo frames.
    void Mix(float* out, size_t frames);
    // Device frames mixed so far.
    int64_t mixedFrames() const;

private:
    struct Anchor {
        int64_t device = 0;  // first device frame of a stretch
        size_t produced = 0; // frames of the stretch
        double position = 0; // clip frame at its start
        double step = 0;     // clip frames per device frame
    };
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<AudioClip> clip;
        Params params;
        bool oneShot = false;
        bool paused = false;
        bool finished = false;
        int64_t endDevice = 0;     // device frame after the voice's last mixed frame
        double position = 0;       // the write head, in clip frames
        double hold = 0;           // heard position until the first stretch is heard
        double pendingSeconds = 0; // a start or seek not yet turned into frames (< 0: none)
        float gainL = 0, gainR = 0;
        bool gainSet = false;
        std::array<Anchor, 64> anchors;
        size_t anchorCount = 0, anchorNext = 0;
    };

    Voice* Find(VoiceId id) const;
    static double HeardPosition(const Voice& v, int64_t heardFrame, size_t clipFrames, bool loop);
    static void ClearHistory(Voice& v, double position);
    void MixVoice(Voice& v, float* out, size_t frames);

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Voice>> voices_;
    int64_t mixed_ = 0;
    float master_ = 1;
    std::vector<float> scratch_;
    std::function<void(const float*, size_t)> tap_;
};

} // namespace engine
