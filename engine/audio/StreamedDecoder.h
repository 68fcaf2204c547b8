#pragma once
// Decodes a streamed clip's window: ahead of the reader, and from a new place after a far seek.
// One job at a time (the clip's jobRunning_ flag), so the decoder needs no lock.

#include "engine/audio/Mp3Decoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
class MainThreadQueue;

class StreamedDecoder {
public:
    StreamedDecoder(std::string path, std::weak_ptr<AudioClip> clip,
                    std::function<void(AudioClip&)> done, MainThreadQueue* queue)
        : path_(std::move(path)), clip_(std::move(clip)), done_(std::move(done)), queue_(queue) {}

    void Run();

private:
    bool Begin(AudioClip& clip);
    void Fill(AudioClip& clip);
    void Report(const std::shared_ptr<AudioClip>& clip);

    std::string path_;
    std::weak_ptr<AudioClip> clip_;
    std::function<void(AudioClip&)> done_;
    MainThreadQueue* queue_;
    Mp3Decoder decoder_;
    std::vector<int16_t> pcm_;
    bool begun_ = false;
    bool atEnd_ = false;
};

} // namespace engine
