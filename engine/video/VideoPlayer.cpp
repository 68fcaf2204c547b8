/*
 * Runs a video as a state machine on top of a backend that does the decoding. SetPath opens a
 * local file directly, or first downloads an address to a temporary copy; Update then polls the
 * backend and moves the state on from its report. Play and SetTime calls that come while the video
 * is still opening are held in wantPlay_ and wantTime_ and applied once the backend reports it
 * open. serial_ grows with each SetPath, so a download that finishes late can tell it is no longer
 * wanted.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoModule.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

VideoPlayer::BackendFactory& Factory() {
    static VideoPlayer::BackendFactory factory;
    return factory;
}

bool IsAddress(const std::string& path) {
    return path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0;
}

// A name of its own in the temporary folder, keeping the address's extension (a hint for the
// demuxer).
std::string TemporaryCopyName(const std::string& url) {
    // The process id keeps running programs apart, and the counter keeps the downloads of one
    // program apart.
    static std::atomic<unsigned> counter{0};
    std::string plain = WithoutQuery(url);
    std::string ext = std::filesystem::path(plain).extension().string();
    // The size includes the dot: .webm has 5 characters and stays, while anything over 6 is
    // dropped.
    if (ext.size() > 6) ext.clear();
    return (std::filesystem::temp_directory_path() /
            ("lorra-video-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ext))
        .string();
}

} // namespace

void VideoPlayer::SetBackendFactory(BackendFactory factory) {
    Factory() = std::move(factory);
}

VideoPlayer::~VideoPlayer() {
    DropDownload();
}

void VideoPlayer::Awake() {
    EnsureParts();
}

// A part already assigned is kept, then one found on the object is used, and only then is a new
// one added. Without a game object both can stay null, hence the checks on target elsewhere.
void VideoPlayer::EnsureParts() {
    if (gameObject()) {
        if (!target) {
            target = gameObject()->GetComponent<ui::RawImage>();
            if (!target) target = gameObject()->AddComponent<ui::RawImage>();
        }
        if (!audioSource) {
            audioSource = gameObject()->GetComponent<AudioSource>();
            if (!audioSource) audioSource = gameObject()->AddComponent<AudioSource>();
        }
    }
}

bool VideoPlayer::EnsureBackend() {
    EnsureParts();
    if (backend_) return true;
    // A set factory goes first; the module is the fallback, also when the factory returns null.
    if (Factory()) backend_ = Factory()(*this);
    std::string error;
    if (!backend_) backend_ = VideoModule::Create(audioSource, error);
    if (!backend_) error_ = error;
    return backend_ != nullptr;
}

void VideoPlayer::DropDownload() {
    download_.reset();
    if (downloadFile_.empty()) return;
    std::error_code ec;
    // With an error code passed in, a copy that is missing or cannot be removed does not throw,
    // which matters because the destructor comes through here.
    std::filesystem::remove(downloadFile_, ec);
    downloadFile_.clear();
}

void VideoPlayer::SetPath(const std::string& path) {
    const bool ready = EnsureBackend();
    if (backend_) backend_->Stop();
    path_ = path;
    if (!ready) {
        wantPlay_ = false;
        wantTime_ = -1;
        ++serial_;
        DropDownload();
        Failed(error_);
        return;
    }
    error_.clear();
    wantPlay_ = false;
    wantTime_ = -1;
    const std::uint64_t serial = ++serial_;
    DropDownload();
    state_ = State::Opening;
    WantFrames(true);
    if (target) target->texture = backend_->texture();
    if (!IsAddress(path)) {
        OpenLocal(path);
        return;
    }
    HttpClient* http = HttpClient::Current();
    if (!http) {
        Failed("no HTTP client to download it with");
        return;
    }
    downloadFile_ = TemporaryCopyName(path);
    HttpRequest request;
    request.url = path;
    request.downloadTo = downloadFile_;
    Ref<VideoPlayer> self(this);
    // The callback carries its own serial and file name, since by the time it runs another SetPath
    // may have changed both members. A stale result then deletes only its own copy and leaves the
    // newer one alone.
    download_ = http->Send(std::move(request),
                           [self, serial, file = downloadFile_](const HttpResult& result) {
                               VideoPlayer* p = self.get();
                               if (!p || p->serial_ != serial) {
                                   // The player is gone or plays something else: this copy is
                                   // nobody's.
                                   std::error_code ec;
                                   std::filesystem::remove(file, ec);
                                   return;
                               }
                               p->download_.reset();
                               if (result.hasError()) {
                                   p->Failed("the download failed (" + result.error() + ")");
                                   return;
                               }
                               p->OpenLocal(p->downloadFile_);
                           });
}

void VideoPlayer::OpenLocal(const std::string& file) {
    backend_->Open(file);
    if (target) target->texture = backend_->texture();
}

// Raises stopped last, when the state is already Failed and error_ is set, so handlers see the
// final state.
void VideoPlayer::Failed(const std::string& why) {
    // An address is logged without its query, which may carry a token.
    Log::Error("Video cannot play (" + (IsAddress(path_) ? WithoutQuery(path_) : path_) +
               "): " + why);
    error_ = why;
    wantPlay_ = false;
    if (backend_) backend_->Stop();
    state_ = State::Failed;
    stopped.Raise();
}

void VideoPlayer::Play() {
    EnsureParts();
    switch (state_) {
    case State::Idle:
        Log::Warning("Video player: Play without a path");
        return;
    case State::Failed:
        // Nothing will come of it: say so again, so whoever waits for the video moves on.
        Failed(error_.empty() ? "it could not be opened" : error_);
        return;
    case State::Opening:
        wantPlay_ = true;
        return;
    case State::Playing:
        return;
    // Stopped, Paused and Ended arrive here; the backend goes on from where it stands, which after
    // the end is the start.
    default:
        backend_->Play();
        state_ = State::Playing;
        WantFrames(true);
    }
}

void VideoPlayer::Pause() {
    // While opening, nothing plays yet, so only the waiting Play is withdrawn.
    if (state_ == State::Opening) wantPlay_ = false;
    if (state_ != State::Playing) return;
    backend_->Pause();
    state_ = State::Paused;
}

void VideoPlayer::Stop() {
    // Worked out before wantPlay_ is cleared below. A Play still waiting counts as on, while a
    // video that has ended or already stopped raises no event.
    const bool wasOn = state_ == State::Playing || state_ == State::Paused ||
                       (state_ == State::Opening && wantPlay_);
    wantPlay_ = false;
    wantTime_ = -1;
    if (backend_) backend_->Stop();
    // Opening is left as it is, so a later Play is still held until the backend reports the video
    // open.
    if (state_ == State::Playing || state_ == State::Paused || state_ == State::Ended)
        state_ = State::Stopped;
    if (wasOn) stopped.Raise();
}

std::int64_t VideoPlayer::length() const {
    // Seconds become milliseconds, rounded to the nearest: 12.3456 s gives 12346.
    return backend_ ? static_cast<std::int64_t>(backend_->length() * 1000 + 0.5) : 0;
}

std::int64_t VideoPlayer::time() {
    // A position asked for while opening is reported back at once, though the backend seeks to it
    // only later.
    if (state_ == State::Opening && wantTime_ >= 0) return wantTime_;
    return backend_ ? static_cast<std::int64_t>(backend_->time() * 1000 + 0.5) : 0;
}

void VideoPlayer::SetTime(std::int64_t ms) {
    if (ms < 0) ms = 0;
    if (state_ == State::Opening) {
        wantTime_ = ms;
        return;
    }
    if (state_ == State::Idle || state_ == State::Failed) return;
    if (state_ == State::Ended) state_ = State::Stopped;
    backend_->Seek(double(ms) / 1000);
}

void VideoPlayer::Update() {
    // Opening and playing move by themselves (decoder threads, pictures); the rest waits.
    WantFrames(state_ == State::Opening || state_ == State::Playing);
    if (!backend_) return;
    const VideoBackend::Report report = backend_->Tick();
    // A failure ends the frame here, so opened or ended in the same report is ignored.
    if (report.failed) {
        Failed(report.error);
        return;
    }
    if (report.opened && state_ == State::Opening) {
        state_ = State::Stopped;
        // The seek comes before Play so that playback starts at the wanted place. -1 means no
        // position was asked for, so 0 is a real request.
        if (wantTime_ >= 0) backend_->Seek(double(wantTime_) / 1000);
        wantTime_ = -1;
        if (wantPlay_) {
            wantPlay_ = false;
            backend_->Play();
            state_ = State::Playing;
        }
    }
    // Checked after the block above, so a report with both opened and ended takes a waiting Play
    // through Playing to Ended in one frame. The state changes before the event, so a handler that
    // calls Play restarts the video; in Playing that call would return without effect.
    if (report.ended && state_ == State::Playing) {
        state_ = State::Ended;
        endReached.Raise();
    }
}

void VideoPlayer::OnDestroy() {
    backend_.reset(); // its threads end before the sound source goes
    DropDownload();
}

} // namespace engine
