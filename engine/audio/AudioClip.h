#pragma once
// A sound: 16-bit PCM frames, mono or stereo, at the clip's own rate. A clip can be complete at
// once (from samples, a WAV, a decoded MP3) or fill while it plays: a worker decodes into it and
// the mixer plays what is there. Clips are shared data, held by std::shared_ptr; every member is
// safe to call from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

class StreamedDecoder;

class AudioClip {
public:
    enum class LoadState { Loading, Loaded, Failed };

    // A complete clip from interleaved samples in [-1, 1].
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::span<const float> interleaved);
    // Decodes a WAV or MP3 file (told apart by its content) here and now: for tools, tests and
    // small built-in effects. Null, with `error` set, when it cannot be read.
    static std::shared_ptr<AudioClip> Decode(const std::string& path, std::string& error);
    static std::shared_ptr<AudioClip> DecodeBytes(std::string name, std::span<const uint8_t> bytes,
                                                  std::string& error);
    // Returns at once and decodes on a worker; the clip plays while it fills. `done` runs on the
    // main thread at the frame after the decode ends (loaded or failed).
    static std::shared_ptr<AudioClip> Load(const std::string& path,
                                           std::function<void(AudioClip&)> done = {});
    // An empty clip that a decoder fills (Append, then Finish or Fail).
    static std::shared_ptr<AudioClip> CreateFilling(std::string name);

    // How much of a clip streamed from its file is kept around the play position.
    struct Window {
        float behindSeconds = 4;
        float aheadSeconds = 8;
    };
    // An MP3 played from its file: only a window of frames around the play position is held
    // (a song of several minutes would otherwise take tens of megabytes). A worker decodes ahead
    // of the position and jumps to a seek outside the window. The clip's length is exact once it
    // is Loaded; `done` runs on the main thread then (or when it failed). Meant for one source
    // at a time.
    static std::shared_ptr<AudioClip> OpenStreamed(const std::string& path,
                                                   std::function<void(AudioClip&)> done = {});
    static std::shared_ptr<AudioClip>
    OpenStreamed(const std::string& path, std::function<void(AudioClip&)> done, Window window);

    explicit AudioClip(std::string name);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& name() const { return name_; }
    // 0 until the decoder has seen the format.
    int channels() const;
    int frequency() const;
    // Length in frames: the whole clip's once known (from the file's header), else what is
    // decoded so far.
    size_t samples() const;
    float length() const;
    bool lengthKnown() const;
    size_t decodedFrames() const;
    double decodedSeconds() const;
    // All frames are there (or the load failed): nothing more will come. A streamed clip is
    // complete once its length is final.
    bool complete() const;
    // Decoded frames and completeness read together, as the mixer needs them.
    void Progress(size_t& decoded, bool& complete) const;
    LoadState loadState() const;
    // Why the load failed, or what was wrong with a clip that still plays (a file cut short).
    std::string error() const;

    // Writer side (one decoder at a time).
    void SetFormat(int channels, int frequency);
    // `onlyIfUnknown`: a first guess (from a header) that must not replace an exact length.
    void SetExpectedFrames(size_t frames, bool onlyIfUnknown = false);
    void Append(const int16_t* interleaved, size_t frames);
    void Finish(std::string warning = {});
    void Fail(std::string error);

    // Reader side: frames [first, first + count) as interleaved float, converted to `outChannels`
    // (1 or 2). Returns how many frames were there (of a streamed clip, those in its window; a
    // read outside it asks the worker to go there).
    size_t Read(size_t first, size_t count, float* out, int outChannels) const;
    // A copy of every decoded frame held (tests, tools).
    std::vector<int16_t> CopySamples() const;

    // Streamed clips: frames held now, and the once-a-frame step (main thread) that hands the
    // worker its next stretch to decode. The audio system calls it for every playing clip.
    bool streamed() const { return streamed_; }
    size_t heldFrames() const;
    void Service();

private:
    static constexpr size_t kChunkShift = 13;
    static constexpr size_t kChunkFrames = size_t{1} << kChunkShift;

    const std::string name_;
    mutable std::mutex mutex_;
    int channels_ = 0;
    int frequency_ = 0;
    size_t frames_ = 0;
    size_t expected_ = 0;
    bool complete_ = false;
    LoadState state_ = LoadState::Loading;
    std::string error_;
    // Fixed-size chunks: appending never moves frames the mixer may be reading. chunks_[0] holds
    // frames from chunkBase_ << kChunkShift on (a streamed clip drops chunks behind its reader).
    std::vector<std::unique_ptr<int16_t[]>> chunks_;
    size_t chunkBase_ = 0;

    // Streamed clips.
    friend class StreamedDecoder;
    void ResetWindow(size_t frame);
    size_t HeldStart() const { return chunkBase_ << kChunkShift; }
    static constexpr size_t kNoWant = ~size_t{0};
    bool streamed_ = false;
    Window window_;
    mutable size_t readHead_ = 0;
    mutable size_t want_ = kNoWant;
    bool jobRunning_ = false;
    std::shared_ptr<StreamedDecoder> streamer_;
};

} // namespace engine
