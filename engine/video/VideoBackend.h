#pragma once
// What decodes and times a video for VideoPlayer. The desktop build uses our FFmpeg decoding;
// the Android build can put the platform's own player here. Every member is called on the main
// thread; the backend opens local files only (VideoPlayer downloads addresses first).

#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

class VideoBackend {
public:
    // What one Tick found out; each is reported once.
    struct Report {
        bool opened = false; // the length is known from now on
        bool ended = false;  // the picture and the sound were played to their end
        bool failed = false; // nothing more will play; `error` says why
        std::string error;
    };

    virtual ~VideoBackend() = default;

    // Starts opening `path` and returns at once; failure comes as a Report.
    virtual void Open(const std::string& path) = 0;
    // From where the video stands (the start after Open, Stop or the end).
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Silent, back at the start, the first picture shown again.
    virtual void Stop() = 0;
    virtual void Seek(double seconds) = 0;
    // Seconds; 0 until opened.
    virtual double length() const = 0;
    // Seconds into the video as the listener hears (and sees) it now.
    virtual double time() = 0;
    // The time of the picture on show; negative before the first one.
    virtual double pictureTime() const = 0;
    // Once a frame: puts the picture due now into the texture and tells what happened.
    virtual Report Tick() = 0;
    // The pictures; the same texture for the whole video (0 × 0 until the first picture).
    virtual std::shared_ptr<render::Texture> texture() const = 0;
};

} // namespace engine
