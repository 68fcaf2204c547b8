#pragma once
// A video player component: a local path or an http(s) address, play, pause, stop, the length
// and the time in milliseconds, and the stopped and end-reached events. The pictures go to a
// RawImage (the one on the same object, added when there is none), the sound through an
// AudioSource (likewise). The work is done by a VideoBackend: our FFmpeg decoding, from the video
// module loaded when a path is first set, unless the platform installs its own factory.
//
// An address is downloaded to a temporary file first (through HttpClient, certificates verified)
// and plays once it is there; Play before then starts it when it is ready. Anything that cannot
// be played (a missing file, not a video, a file cut short, a download that stops) logs an error
// and raises `stopped`.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/video/VideoBackend.h"
#include "engine/video/VideoEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class AudioSource;
class HttpTransfer;
namespace ui {
class RawImage;
}

class VideoPlayer : public Behaviour {
    ENGINE_COMPONENT(VideoPlayer)
public:
    enum class State { Idle, Opening, Stopped, Playing, Paused, Ended, Failed };

    using BackendFactory = std::function<std::unique_ptr<VideoBackend>(VideoPlayer&)>;
    // Every player made after this call uses `factory` (null: the FFmpeg backend again).
    static void SetBackendFactory(BackendFactory factory);

    Ref<ui::RawImage> target;
    Ref<AudioSource> audioSource;
    // Raised by Stop while something played or was paused, and when the video cannot play.
    // Raised after the player has stopped, so a handler that calls Stop again raises nothing.
    VideoEvent stopped;
    // Raised once the video has played to its end.
    VideoEvent endReached;

    ~VideoPlayer() override;

    // A local path or an http(s) address; stops what was playing (without raising `stopped`).
    void SetPath(const std::string& path);
    const std::string& path() const { return path_; }
    void Play();
    void Pause();
    void Stop();
    // Milliseconds; 0 until the video is open.
    std::int64_t length() const;
    std::int64_t time();
    void SetTime(std::int64_t ms);
    State state() const { return state_; }
    bool isPlaying() const {
        return state_ == State::Playing || (wantPlay_ && state_ == State::Opening);
    }
    // Why the video could not play.
    const std::string& error() const { return error_; }
    // Null until a path has been set.
    VideoBackend* backend() const { return backend_.get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EnsureParts();
    // The backend is made when a path is first set, so a player on a screen never shown loads
    // no video code; false (with error_ set) when there is none to be had.
    bool EnsureBackend();
    void OpenLocal(const std::string& file);
    void Failed(const std::string& why);
    void DropDownload();

    std::unique_ptr<VideoBackend> backend_;
    std::string path_;
    std::string error_;
    State state_ = State::Idle;
    bool wantPlay_ = false;      // Play came while opening
    std::int64_t wantTime_ = -1; // a time set while opening
    std::shared_ptr<HttpTransfer> download_;
    std::string downloadFile_; // the temporary copy of an address, removed with the player
    std::uint64_t serial_ = 0;
};

} // namespace engine
