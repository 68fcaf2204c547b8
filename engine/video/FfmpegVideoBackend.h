#pragma once
// The desktop video backend: FFmpeg's libraries decode on two threads of the backend's own, one
// for the picture (a few frames ahead, converted to RGBA) and one for the sound (into a clip that
// fills while it plays through an AudioSource, and so through the engine's mixer). The picture
// follows the time the listener hears; a video without sound follows the frame clock.
//
// The sound of the whole video is kept (a minute is about 11 MB at 48 kHz stereo): the videos
// here are songs of a few minutes, and a seek never waits for a sound decoder to get there.

#include "engine/core/Ref.h"
#include "engine/video/VideoBackend.h"

#include <memory>
#include <string>
#include <thread>

namespace engine {

class AudioClip;
class AudioSource;

class FfmpegVideoBackend : public VideoBackend {
public:
    struct Options {
        // Decoded pictures held ahead of the one on show.
        size_t framesAhead = 6;
        // Decoder threads for the picture (0: FFmpeg's choice).
        int decodeThreads = 1;
    };

    // `source` plays the sound; without one the video plays silently on the frame clock.
    explicit FfmpegVideoBackend(Ref<AudioSource> source);
    FfmpegVideoBackend(Ref<AudioSource> source, Options options);
    ~FfmpegVideoBackend() override;

    void Open(const std::string& path) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(double seconds) override;
    double length() const override;
    double time() override;
    double pictureTime() const override { return shownTime_; }
    Report Tick() override;
    std::shared_ptr<render::Texture> texture() const override { return texture_; }

    // Pictures decoded and shown, and those passed over because their time had gone by (tests,
    // benchmarks).
    size_t framesShown() const { return shown_; }
    // Seconds between pictures, from the stream's frame rate; 0 until opened.
    double frameSeconds() const { return frameSeconds_; }
    size_t framesSkipped() const { return skipped_; }
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Waits (in real time, at most `timeoutMs`) until the picture thread has filled its queue,
    // reached the end or stopped, and the sound is decoded: tests and benchmarks step their
    // clock only then, so what they see does not depend on the machine's speed.
    bool WaitForDecoders(int timeoutMs);

    struct Shared;

private:
    void Close();
    void StartSound();
    void Advance();
    void ShowDue(double clock);

    Ref<AudioSource> source_;
    Options options_;
    std::shared_ptr<Shared> shared_;
    std::thread picture_, sound_;
    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<render::Texture> texture_;
    std::string path_;
    bool opened_ = false;
    bool hasSound_ = false;
    double length_ = 0;
    double frameSeconds_ = 0;
    bool playing_ = false;
    bool ended_ = false;
    bool reportedEnd_ = false;
    bool failed_ = false;
    double clock_ = 0;         // the frame clock: seconds into the video
    double shownTime_ = -1;    // the picture on show
    std::uint64_t serial_ = 0; // the seek the shown pictures belong to
    bool needPicture_ = true;  // show the next picture whatever its time (after open or a seek)
    size_t shown_ = 0, skipped_ = 0;
};

} // namespace engine
