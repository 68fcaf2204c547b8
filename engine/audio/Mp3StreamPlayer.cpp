/*
 * Plays an MP3 stream while it is still arriving. Bytes from a download, a local file or direct
 * Feed calls collect in a Decoding's pending list; a pool job takes them out, decodes them and
 * appends the PCM to a filling clip that the AudioSource plays. The Decoding is shared, so a job
 * can outlive the player or its current stream. On the player's side, Update passes on downloaded
 * bytes, holds the source back until enough is decoded, and notices failure and the end. Play and
 * Feed do nothing until Open or SetTarget has made a stream.
 */
#include "engine/audio/Mp3StreamPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SystemError.h"
#include "engine/net/HttpClient.h"
#include "engine/tasks/TaskPool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Bytes without a single MPEG frame in them: this is not an MP3 stream.
constexpr size_t kGiveUpBytes = 256 * 1024;
} // namespace

// The decoding side of one stream, shared with the worker that decodes it.
struct Mp3StreamPlayer::Decoding {
    // Guards pending, ended and jobQueued. The decoder and fedBytes need no lock, because
    // jobQueued lets only one job run at a time.
    std::mutex mutex;
    std::vector<uint8_t> pending;
    bool ended = false;
    bool jobQueued = false;
    size_t fedBytes = 0;
    Mp3Decoder decoder; // used by one job at a time
    // Weak, so that decoding does not keep a clip alive that nobody else holds.
    std::weak_ptr<AudioClip> clip;

    // Call without holding the mutex: it is locked here and is not recursive. While a job is
    // queued or running nothing is added, since that job looks at pending again before it ends.
    static void Schedule(const std::shared_ptr<Decoding>& feed) {
        {
            std::lock_guard lock(feed->mutex);
            if (feed->jobQueued) return;
            feed->jobQueued = true;
        }
        Tasks::Run([feed] { feed->Run(); });
    }

    void Run() {
        std::vector<int16_t> pcm;
        for (;;) {
            std::vector<uint8_t> bytes;
            bool end = false;
            {
                std::lock_guard lock(mutex);
                // Takes all waiting bytes in one swap, so whoever feeds is not held up while they
                // are decoded.
                bytes.swap(pending);
                end = ended;
                // Nothing more for now: the next Feed schedules a new job. After the end no job
                // is scheduled again, so this one alone finishes the clip.
                if (bytes.empty() && !end) {
                    jobQueued = false;
                    return;
                }
            }
            auto target = clip.lock();
            // Returning with jobQueued still set is final: no later Feed can start another job for
            // this stream.
            if (!target || target->complete()) return;
            fedBytes += bytes.size();
            decoder.Feed(bytes.data(), bytes.size());
            Mp3Decoder::Result r;
            // Drains the decoder until it needs more bytes, so the result after the loop is never
            // Frames.
            while ((r = decoder.Decode(pcm, 44100)) == Mp3Decoder::Result::Frames) {
                if (!target->channels()) target->SetFormat(decoder.channels(), decoder.frequency());
                target->Append(pcm.data(), pcm.size() / size_t(decoder.channels()));
                pcm.clear();
            }
            const bool nothing = target->decodedFrames() == 0;
            if (r == Mp3Decoder::Result::Error && nothing) {
                target->Fail("'" + target->name() + "' is not MP3 data: " + decoder.error());
                return;
            }
            // 256 KB without one frame ends the attempt, so an endless stream of something else
            // does not run on. With full 64 KB pieces that is after the fourth.
            if (nothing && fedBytes >= kGiveUpBytes) {
                target->Fail("'" + target->name() +
                             "' is not MP3 data (no MPEG audio frames found)");
                return;
            }
            // The end is handled in a pass of its own: the last bytes are decoded first, then an
            // empty swap with `end` set comes here.
            if (bytes.empty() && end) {
                if (nothing) {
                    target->Fail("'" + target->name() +
                                 "' is not MP3 data (no MPEG audio frames found)");
                    return;
                }
                std::string warning;
                const int64_t declared = decoder.DeclaredFrames();
                // A shortfall of up to 1152 frames is let pass, and no declared length means no
                // warning.
                if (declared > 0 && target->decodedFrames() + 1152 < size_t(declared))
                    warning = "'" + target->name() + "' ended early";
                target->Finish(warning);
                return;
            }
        }
    }
};

Mp3StreamPlayer::Mp3StreamPlayer() = default;
Mp3StreamPlayer::~Mp3StreamPlayer() = default;

void Mp3StreamPlayer::Awake() {
    Source();
}

AudioSource* Mp3StreamPlayer::Source() {
    // Looked up once and then kept; a source is added when the object has none.
    if (!audioSource && gameObject()) {
        audioSource = gameObject()->GetComponent<AudioSource>();
        if (!audioSource) audioSource = gameObject()->AddComponent<AudioSource>();
    }
    return audioSource.get();
}

void Mp3StreamPlayer::Open(std::string name) {
    // The old stream goes first, so its source is stopped and its clip taken off before the new
    // one is set.
    Dispose();
    feed_ = std::make_shared<Decoding>();
    clip_ = AudioClip::CreateFilling(std::move(name));
    feed_->clip = clip_;
    if (!feed_->decoder.OpenFeed()) clip_->Fail(feed_->decoder.error());
    if (AudioSource* s = Source()) s->SetClip(clip_);
}

void Mp3StreamPlayer::SetTarget(const std::string& target) {
    const bool remote = target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0;
    // An address's query may carry keys: names and messages leave it out.
    const std::string shown = remote ? WithoutQuery(target) : target;
    // Without a slash, npos + 1 wraps to 0 and the whole string is the name; "music/song.mp3"
    // gives "song.mp3".
    Open(shown.substr(shown.find_last_of('/') + 1));
    // Set after Open, because the Dispose in there clears target_.
    target_ = target;
    auto clip = clip_;
    if (remote) {
        HttpClient* http = HttpClient::Current();
        if (!http) {
            clip->Fail("cannot fetch " + shown + ": no HTTP client");
            return;
        }
        // The callback keeps the feed it was started for and compares it with feed_, to tell
        // whether the player has moved on to another stream.
        auto feed = feed_;
        Ref<Mp3StreamPlayer> self(this);
        transfer_ = http->Send({"GET", target, {}, {}, {}},
                               [self, feed, clip, shown](const HttpResult& result) {
                                   Mp3StreamPlayer* p = self.get();
                                   if (!p || p->feed_ != feed) return; // a newer stream
                                   if (result.hasError()) {
                                       clip->Fail("cannot fetch " + shown + ": " + result.error());
                                   } else {
                                       // Bytes that came since the last Update go in before the
                                       // end is marked, since Feed drops whatever comes after it.
                                       p->FeedFromTransfer();
                                       p->EndOfStream();
                                   }
                                   p->transfer_.reset();
                               });
        return;
    }
    // A local file: read on a worker, in pieces, as a download would bring it.
    auto feed = feed_;
    Tasks::Run([feed, clip, target] {
        std::FILE* f = std::fopen(target.c_str(), "rb");
        if (!f) {
            clip->Fail("cannot open '" + target + "': " + SystemReason(errno));
            return;
        }
        std::vector<uint8_t> piece(64 * 1024);
        size_t n;
        while (!clip->complete() && (n = std::fread(piece.data(), 1, piece.size(), f)) > 0) {
            {
                std::lock_guard lock(feed->mutex);
                feed->pending.insert(feed->pending.end(), piece.begin(), piece.begin() + n);
            }
            Decoding::Schedule(feed);
        }
        std::fclose(f);
        {
            // Marked for an empty file too: the job then finds no bytes and no frames, and fails
            // the clip.
            std::lock_guard lock(feed->mutex);
            feed->ended = true;
        }
        Decoding::Schedule(feed);
    });
}

void Mp3StreamPlayer::FeedFromTransfer() {
    if (!transfer_) return;
    const std::string_view bytes = transfer_->result().bytes();
    // The result holds everything received so far, and transferFed_ says how much was passed on:
    // with 100000 bytes there and 65536 fed, the next 34464 go out.
    if (bytes.size() <= transferFed_) return;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    Feed(std::span(data + transferFed_, bytes.size() - transferFed_));
    transferFed_ = bytes.size();
}

void Mp3StreamPlayer::Feed(std::span<const uint8_t> bytes) {
    auto feed = feed_;
    if (!feed || bytes.empty()) return;
    {
        std::lock_guard lock(feed->mutex);
        if (feed->ended) return;
        // Copied, so the caller's bytes need to last only for this call.
        feed->pending.insert(feed->pending.end(), bytes.begin(), bytes.end());
    }
    Decoding::Schedule(feed);
}

void Mp3StreamPlayer::EndOfStream() {
    auto feed = feed_;
    if (!feed) return;
    {
        std::lock_guard lock(feed->mutex);
        feed->ended = true;
    }
    Decoding::Schedule(feed);
}

void Mp3StreamPlayer::Dispose() {
    Stop();
    // A download in flight finishes into nothing (its callback sees a newer stream).
    transfer_.reset();
    transferFed_ = 0;
    target_.clear();
    if (AudioSource* s = Source()) s->SetClip(nullptr);
    // The worker sees the clip gone and stops.
    feed_.reset();
    clip_.reset();
    failureReported_ = false;
}

void Mp3StreamPlayer::Play() {
    if (!clip_) return;
    // Only a source that had started is resumed; one paused before its first sound goes through
    // the start check in Update.
    if (state_ == PlaybackState::Paused && sourceStarted_) {
        if (AudioSource* s = Source()) s->UnPause();
    }
    SetState(PlaybackState::Playing);
    // Run at once, so with enough buffered the sound starts now and not a frame later. The state
    // must already be Playing, or Update would return early.
    Update();
}

void Mp3StreamPlayer::Pause() {
    if (state_ != PlaybackState::Playing) return;
    if (AudioSource* s = Source(); s && sourceStarted_) s->Pause();
    buffering_ = false;
    SetState(PlaybackState::Paused);
}

void Mp3StreamPlayer::Stop() {
    if (AudioSource* s = Source()) s->Stop();
    // The stream itself stays open and goes on decoding; a later Play waits for the start buffer
    // again.
    sourceStarted_ = false;
    buffering_ = false;
    SetState(PlaybackState::Stopped);
}

float Mp3StreamPlayer::volume() const {
    return audioSource ? audioSource->volume() : 1.0f;
}

void Mp3StreamPlayer::SetVolume(float volume) {
    if (AudioSource* s = Source()) s->SetVolume(volume);
}

float Mp3StreamPlayer::pan() const {
    return audioSource ? audioSource->panStereo() : 0.0f;
}

void Mp3StreamPlayer::SetPan(float pan) {
    if (AudioSource* s = Source()) s->SetPanStereo(pan);
}

float Mp3StreamPlayer::currentTime() {
    AudioSource* s = Source();
    return s ? s->time() : 0.0f;
}

float Mp3StreamPlayer::decodedTime() const {
    return clip_ ? static_cast<float>(clip_->decodedSeconds()) : 0.0f;
}

// Tells that the clip is complete, not that it has been heard: playback may still be far behind.
bool Mp3StreamPlayer::ended() const {
    return clip_ && clip_->complete();
}

float Mp3StreamPlayer::bufferedTime() const {
    if (!clip_) return 0;
    const float at = audioSource ? audioSource->time() : 0.0f;
    // Decoded up to 42 s and playing at 30 s with maxBufferTime 10 gives 10, not 12. maxBufferTime
    // must not be negative, as std::clamp needs ordered bounds.
    return std::clamp(decodedTime() - at, 0.0f, maxBufferTime);
}

std::string Mp3StreamPlayer::error() const {
    return clip_ ? clip_->error() : std::string();
}

bool Mp3StreamPlayer::EnoughBuffered() const {
    // bufferedTime() is capped at maxBufferTime, so a larger startBufferSeconds could never be
    // reached; the smaller of the two is the goal. A complete clip gets no more audio, so waiting
    // would be pointless. Needs clip_ to be set.
    return clip_->complete() || bufferedTime() >= std::min(startBufferSeconds, maxBufferTime);
}

void Mp3StreamPlayer::Update() {
    if (!clip_) return;
    // Before the state checks, so a download keeps feeding the decoder while paused or stopped.
    FeedFromTransfer();
    if (clip_->loadState() == AudioClip::LoadState::Failed) {
        // Update comes here every frame after a failure; the flag keeps it to one log line per
        // stream.
        if (!failureReported_) {
            failureReported_ = true;
            Log::Error("Cannot play: " + clip_->error());
        }
        if (state_ != PlaybackState::Stopped) Stop();
        return;
    }
    if (state_ != PlaybackState::Playing) return;
    AudioSource* s = Source();
    if (!s) return;
    if (!sourceStarted_) {
        buffering_ = !EnoughBuffered();
        if (buffering_) return;
        s->Play();
        sourceStarted_ = true;
        return;
    }
    // Returns either way, so a source paused for buffering is not taken below for one that has
    // played to its end.
    if (buffering_) {
        if (!EnoughBuffered()) return;
        buffering_ = false;
        s->UnPause();
        return;
    }
    if (!s->isPlaying()) {
        // Played to the end of a finished stream.
        sourceStarted_ = false;
        SetState(PlaybackState::Stopped);
        return;
    }
    // Pauses only when nothing is left but resumes at the full start buffer, so playback does not
    // stutter on each small piece. The state stays Playing meanwhile, and listeners hear nothing
    // of it.
    if (forceBuffering && !clip_->complete() && bufferedTime() <= 0.0f) {
        buffering_ = true;
        s->Pause();
    }
}

void Mp3StreamPlayer::SetState(PlaybackState state) {
    if (state == state_) return;
    state_ = state;
    // Buffering and feeding the stream go on by themselves while it plays.
    WantFrames(state == PlaybackState::Playing);
    // A listener may add or remove listeners.
    auto listeners = listeners_;
    // Goes through the copy: a listener removed during this round is still called, and one added
    // waits for the next change.
    for (auto& [id, fn] : listeners)
        if (fn) fn(state);
}

size_t Mp3StreamPlayer::AddStateListener(StateListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Ids count up and are not reused, so an old id cannot remove a newer listener.
    return nextListener_++;
}

void Mp3StreamPlayer::RemoveStateListener(size_t id) {
    std::erase_if(listeners_, [&](const auto& l) { return l.first == id; });
}

} // namespace engine
