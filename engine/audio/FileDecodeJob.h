#pragma once
// Decodes a whole WAV or MP3 file into a clip on the worker pool, a batch at a time, so that the
// clip plays while it fills and long songs share the workers.

#include "engine/audio/Mp3Decoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class MainThreadQueue;

class FileDecodeJob {
public:
    FileDecodeJob(std::string path, std::weak_ptr<AudioClip> clip)
        : path_(std::move(path)), clip_(std::move(clip)) {}

    // One batch; true when the clip is finished or failed (or nobody holds it any more).
    bool Step();

    // Runs the job batch by batch on the workers; `done` runs through `queue` (or at once when
    // there is none) after the last batch.
    static void Run(std::shared_ptr<FileDecodeJob> job, std::shared_ptr<AudioClip> keepUntilDone,
                    MainThreadQueue* queue, std::shared_ptr<std::function<void(AudioClip&)>> done);

private:
    bool Begin(AudioClip& clip);

    std::string path_;
    std::weak_ptr<AudioClip> clip_;
    Mp3Decoder decoder_;
    std::vector<int16_t> pcm_;
    int64_t declared_ = 0;
    bool started_ = false;
    bool wav_ = false;
};

} // namespace engine
