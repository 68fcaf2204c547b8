#include "engine/video/FfmpegVideoBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tasks/MainThreadQueue.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

// Held by shared_ptr from the backend and from both threads. Open fills in capacity, decodeThreads
// and queue before the picture thread starts, and they are just read afterwards. The other plain
// fields need the mutex; quit is atomic because FFmpeg's interrupt callback polls it without a
// lock.
struct FfmpegVideoBackend::Shared {
    struct Frame {
        double time = 0;
        std::uint64_t serial = 0;
        render::Bitmap pixels;
    };

    std::atomic<bool> quit{false};
    std::mutex mutex;
    // Signalled by the main thread when it takes a picture, seeks or closes.
    std::condition_variable wake;
    // The picture thread waits for room, a seek or its end (or has ended): what tests wait for.
    enum class Waiting { No, ForRoom, AtEnd };
    Waiting waiting = Waiting::No;
    bool exited = false;
    std::condition_variable idleChanged;
    bool idle() const { return exited || waiting != Waiting::No; }
    size_t capacity = 6;
    int decodeThreads = 1;
    // The main thread's queue, taken on the main thread when the video is opened.
    MainThreadQueue* queue = nullptr;

    // The picture thread's pictures, for the seek `serial` asked for.
    std::deque<Frame> frames;
    std::vector<render::Bitmap> spare; // shown pictures' pixels, for the thread to fill again
    bool seekPending = false;
    double seekTo = 0;
    std::uint64_t seekSerial = 0;
    bool eof = false; // every picture of `eofSerial` has been decoded
    std::uint64_t eofSerial = 0;
    // The latest picture time seen up to the end of the file; Tick adds one frame to it to find
    // when the video is over.
    double lastFrameTime = 0;

    // Handed to the main thread through its queue.
    bool openDone = false;
    double length = 0;
    double frameSeconds = 0;
    // Any negative value means no sound: FFmpeg's search returns an error code when it finds no
    // stream.
    int soundStream = -1;
    bool failed = false;
    std::string error;
};

namespace {

using Shared = FfmpegVideoBackend::Shared;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg's own complaints (a damaged packet, say) go to our log; its chatter does not.
void RouteFfmpegLog() {
    static std::once_flag once;
    // The callback is global to the process, while every backend constructed comes through here.
    std::call_once(once, [] {
        av_log_set_callback([](void* avcl, int level, const char* fmt, va_list args) {
            // FFmpeg's levels grow with verbosity, so a larger number is a less serious message.
            if (level > AV_LOG_ERROR) return;
            char line[512];
            int prefix = 1;
            av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (!text.empty()) Log::Warning("FFmpeg: " + text);
        });
    });
}

// Runs `fn` on the main thread at the next frame while the backend lives (at once without a
// frame loop: tools and benchmarks).
void Deliver(const std::shared_ptr<Shared>& shared, std::function<void(Shared&)> fn) {
    if (MainThreadQueue* queue = shared->queue) {
        // A weak pointer, so that a result still queued when the video is closed finds nothing and
        // is dropped, and cannot reach the next file's state.
        std::weak_ptr<Shared> weak = shared;
        queue->Post([weak, fn = std::move(fn)] {
            if (auto s = weak.lock()) {
                // `fn` runs with the mutex held, so it must not lock it again; likewise the caller
                // of Deliver must not hold it, because the path without a queue locks right here.
                std::lock_guard lock(s->mutex);
                fn(*s);
            }
        });
        return;
    }
    std::lock_guard lock(shared->mutex);
    fn(*shared);
}

void Fail(const std::shared_ptr<Shared>& shared, std::string error) {
    Deliver(shared, [error = std::move(error)](Shared& s) {
        // The first failure is kept; later ones are usually its consequences.
        if (s.failed) return;
        s.failed = true;
        s.error = error;
    });
}

// Owners of FFmpeg's objects.
struct CloseInput {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct FreeCodec {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FreeFrame {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct FreePacket {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FreeScaler {
    void operator()(SwsContext* sws) const { sws_freeContext(sws); }
};
struct FreeResampler {
    void operator()(SwrContext* swr) const { swr_free(&swr); }
};
using FormatOwner = std::unique_ptr<AVFormatContext, CloseInput>;
using CodecOwner = std::unique_ptr<AVCodecContext, FreeCodec>;
using FrameOwner = std::unique_ptr<AVFrame, FreeFrame>;
using PacketOwner = std::unique_ptr<AVPacket, FreePacket>;
using ScalerOwner = std::unique_ptr<SwsContext, FreeScaler>;
using ResamplerOwner = std::unique_ptr<SwrContext, FreeResampler>;

// The demuxer and decoder of one stream of a file, closed with it.
struct Input {
    FormatOwner format;
    CodecOwner codec;
    int stream = -1;

    // Opens `path` and the best stream of `type` (the other streams are not read). Empty on
    // success, else why not.
    std::string Open(const std::string& path, AVMediaType type, std::atomic<bool>& quit,
                     int threads) {
        AVFormatContext* opening = avformat_alloc_context();
        if (!opening) return "out of memory";
        opening->interrupt_callback.callback = [](void* flag) {
            return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
        };
        opening->interrupt_callback.opaque = &quit;
        // A failed open frees the context itself.
        int rc = avformat_open_input(&opening, path.c_str(), nullptr, nullptr);
        if (rc < 0) return "cannot open it (" + AvError(rc) + ")";
        format.reset(opening);
        rc = avformat_find_stream_info(format.get(), nullptr);
        if (rc < 0) return "not a video file (" + AvError(rc) + ")";
        const AVCodec* decoder = nullptr;
        stream = av_find_best_stream(format.get(), type, -1, -1, &decoder, 0);
        if (stream < 0)
            return type == AVMEDIA_TYPE_VIDEO ? "not a video file (no picture stream)"
                                              : "no sound stream";
        if (!decoder) return "no decoder for its " + std::string(av_get_media_type_string(type));
        for (unsigned i = 0; i < format->nb_streams; ++i)
            if (int(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec) return "out of memory";
        avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar);
        codec->thread_count = threads;
        rc = avcodec_open2(codec.get(), decoder, nullptr);
        if (rc < 0) return "cannot decode it (" + AvError(rc) + ")";
        return {};
    }

    // Valid only after Open has succeeded, since `stream` is -1 or an error code before that.
    AVStream* av() const { return format->streams[stream]; }
};

// Whoever makes `pred` true sets `waiting` back to No under the lock, so that a waiter for the
// decoders never reads a wait that is already over.
template <class Pred>
void WaitIdle(Shared& s, std::unique_lock<std::mutex>& lock, Shared::Waiting why, Pred pred) {
    // Called with `lock` held. When there is nothing to wait for, the thread is not marked idle
    // even for a moment.
    if (pred()) return;
    s.waiting = why;
    s.idleChanged.notify_all();
    s.wake.wait(lock, pred);
    s.waiting = Shared::Waiting::No;
}

// Marks the picture thread idle for good when it returns.
struct IdleAtExit {
    // Its destructor locks the mutex, so the thread must leave its own locked scopes before
    // returning.
    Shared& s;
    ~IdleAtExit() {
        std::lock_guard lock(s.mutex);
        s.exited = true;
        s.idleChanged.notify_all();
    }
};

struct PacketFrame {
    PacketOwner packet{av_packet_alloc()};
    FrameOwner frame{av_frame_alloc()};
};

// Why a file whose index points past its end was cut short (a copy or download that stopped);
// empty when it was not.
std::string CutShort(const Input& in) {
    const int64_t fileSize = in.format->pb ? avio_size(in.format->pb) : -1;
    for (unsigned i = 0; i < in.format->nb_streams && fileSize > 0; ++i) {
        AVStream* any = in.format->streams[i];
        const int entries = avformat_index_get_entries_count(any);
        const AVIndexEntry* last =
            entries > 0 ? avformat_index_get_entry(any, entries - 1) : nullptr;
        if (last && last->pos + last->size > fileSize)
            return "the file is cut short (" + std::to_string(fileSize) + " of " +
                   std::to_string(last->pos + last->size) + " bytes)";
    }
    return {};
}

// The picture thread: it decodes the picture stream a few pictures ahead of the one on show,
// converted to RGBA, and starts again where a seek asks.
class PictureDecoder {
public:
    explicit PictureDecoder(std::shared_ptr<Shared> shared) : s_(std::move(shared)) {}

    void Run(const std::string& path) {
        if (!Open(path)) return;
        while (!s_->quit) {
            std::optional<double> target;
            if (!NextPlace(target)) break;
            if (target && !SeekTo(*target)) break;
            if (!Step()) break;
        }
    }

private:
    // Opens the file and tells the main thread its length, its frame rate and its sound.
    bool Open(const std::string& path) {
        std::string error = in_.Open(path, AVMEDIA_TYPE_VIDEO, s_->quit, s_->decodeThreads);
        if (error.empty()) error = CutShort(in_);
        if (!error.empty()) {
            Fail(s_, std::move(error));
            return false;
        }
        AVStream* st = in_.av();
        tb_ = av_q2d(st->time_base);
        start_ = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
        AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
        frameSeconds_ = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 25;
        double length = 0;
        if (in_.format->duration > 0)
            length = double(in_.format->duration) / AV_TIME_BASE;
        else if (st->duration > 0)
            length = double(st->duration) * tb_;
        // The pictures' own length, for telling a file cut short (the sound may run a little
        // longer).
        pictureLength_ = st->duration > 0 ? double(st->duration) * tb_ : length;
        const int sound =
            av_find_best_stream(in_.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        Deliver(s_, [=, frameSeconds = frameSeconds_](Shared& sh) {
            sh.openDone = true;
            sh.length = length;
            sh.frameSeconds = frameSeconds;
            sh.soundStream = sound;
        });
        return true;
    }

    // Waits at the end for a seek, and takes the seek asked for, if any, into `target`. False
    // once the thread is to stop.
    bool NextPlace(std::optional<double>& target) {
        std::unique_lock lock(s_->mutex);
        if (atEnd_)
            WaitIdle(*s_, lock, Shared::Waiting::AtEnd,
                     [&] { return s_->quit || s_->seekPending; });
        if (s_->quit) return false;
        if (s_->seekPending) {
            s_->seekPending = false;
            target = s_->seekTo;
            serial_ = s_->seekSerial;
            s_->frames.clear();
            s_->eof = false;
        }
        return true;
    }

    bool SeekTo(double target) {
        const auto ts = start_ + static_cast<int64_t>(target / tb_);
        int rc = av_seek_frame(in_.format.get(), in_.stream, ts, AVSEEK_FLAG_BACKWARD);
        if (rc < 0) rc = av_seek_frame(in_.format.get(), in_.stream, start_, AVSEEK_FLAG_BACKWARD);
        if (rc < 0) {
            Fail(s_, "cannot seek (" + AvError(rc) + ")");
            return false;
        }
        avcodec_flush_buffers(in_.codec.get());
        dropBefore_ = target - frameSeconds_ / 2;
        lastTime_ = -1;
        deliveredSinceSeek_ = false;
        av_frame_unref(passed_.get());
        atEnd_ = false;
        return true;
    }

    // Reads one packet and decodes what it brings; false when the thread is to stop.
    bool Step() {
        AVPacket* packet = pf_.packet.get();
        const int rc = av_read_frame(in_.format.get(), packet);
        if (rc == AVERROR_EOF) return AtEnd();
        if (rc < 0) {
            if (!s_->quit) Fail(s_, "reading stopped (" + AvError(rc) + ")");
            return false;
        }
        if (packet->stream_index != in_.stream) {
            av_packet_unref(packet);
            return true;
        }
        const int sent = avcodec_send_packet(in_.codec.get(), packet);
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            // A damaged packet spoils a picture or two; a stream of them is not a video.
            if (++badPackets_ > 50) {
                Fail(s_, "too many damaged pictures (" + AvError(sent) + ")");
                return false;
            }
            return true;
        }
        return Receive();
    }

    // The end of the file: the decoder gives up what it holds, and a file that ends well
    // before the length its header gives fails as cut short.
    bool AtEnd() {
        avcodec_send_packet(in_.codec.get(), nullptr);
        if (!Receive()) return false;
        if (!deliveredSinceSeek_ && passed_->data[0]) {
            passed_->best_effort_timestamp = passed_->pts;
            if (!Queue(passed_.get(), true)) return false;
        }
        av_frame_unref(passed_.get());
        atEnd_ = true;
        const double slack = 1.5 * frameSeconds_;
        if (lastTime_ < 0) {
            Fail(s_, "no picture could be decoded");
            return false;
        }
        if (pictureLength_ > 0 && lastTime_ + frameSeconds_ < pictureLength_ - slack) {
            char text[128];
            std::snprintf(text, sizeof text, "the file ends at %.2f s of its %.2f s",
                          lastTime_ + frameSeconds_, pictureLength_);
            Fail(s_, text);
            return false;
        }
        std::lock_guard lock(s_->mutex);
        s_->eof = true;
        s_->eofSerial = serial_;
        s_->lastFrameTime = lastTime_;
        return true;
    }

    bool Receive() {
        AVFrame* frame = pf_.frame.get();
        while (avcodec_receive_frame(in_.codec.get(), frame) == 0) {
            const bool go = Queue(frame, false);
            av_frame_unref(frame);
            if (!go) return false;
        }
        return true;
    }

    // Converts and queues one decoded picture (`always`: even one before a seek's target);
    // false when the thread is to stop.
    bool Queue(AVFrame* f, bool always) {
        const int64_t pts =
            f->best_effort_timestamp == AV_NOPTS_VALUE ? f->pts : f->best_effort_timestamp;
        const double t =
            pts == AV_NOPTS_VALUE ? lastTime_ + frameSeconds_ : double(pts - start_) * tb_;
        lastTime_ = std::max(lastTime_, t);
        if (t < dropBefore_ && !always) {
            // Before the seek's target: decoded only to get there.
            av_frame_unref(passed_.get());
            av_frame_move_ref(passed_.get(), f);
            passed_->pts = pts;
            return true;
        }
        deliveredSinceSeek_ = true;
        render::Bitmap pixels;
        if (!Convert(f, pixels)) return true;
        std::unique_lock lock(s_->mutex);
        WaitIdle(*s_, lock, Shared::Waiting::ForRoom,
                 [&] { return s_->quit || s_->seekPending || s_->frames.size() < s_->capacity; });
        if (s_->quit) return false;
        if (s_->seekPending) return true; // the new place decides what is shown
        s_->frames.push_back({t, serial_, std::move(pixels)});
        return true;
    }

    // The picture in RGBA, into the pixels of one already shown when there is one spare.
    bool Convert(AVFrame* f, render::Bitmap& pixels) {
        scaler_.reset(sws_getCachedContext(
            scaler_.release(), f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
            AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!scaler_) return false;
        {
            std::lock_guard lock(s_->mutex);
            if (!s_->spare.empty()) {
                pixels = std::move(s_->spare.back());
                s_->spare.pop_back();
            }
        }
        if (pixels.width != f->width || pixels.height != f->height)
            pixels = render::Bitmap(f->width, f->height);
        uint8_t* dst[4] = {pixels.rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {pixels.width * 4, 0, 0, 0};
        sws_scale(scaler_.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
        return true;
    }

    std::shared_ptr<Shared> s_;
    Input in_;
    PacketFrame pf_;
    ScalerOwner scaler_;
    // The last picture passed over on the way to a seek's target: shown when the target lies
    // past the last picture.
    FrameOwner passed_{av_frame_alloc()};
    double tb_ = 0;     // seconds per tick of the stream's time base
    int64_t start_ = 0; // the stream's first tick
    double frameSeconds_ = 0;
    double pictureLength_ = 0;
    std::uint64_t serial_ = 0; // the seek the pictures decoded belong to
    double dropBefore_ = -1;
    double lastTime_ = -1;
    bool atEnd_ = false;
    bool deliveredSinceSeek_ = false;
    int badPackets_ = 0;
};

void PictureLoop(std::shared_ptr<Shared> s, std::string path) {
    IdleAtExit idleAtExit{*s};
    PictureDecoder(s).Run(path);
}

void SoundLoop(std::shared_ptr<Shared> s, std::string path, std::shared_ptr<AudioClip> clip) {
    Input in;
    if (std::string error = in.Open(path, AVMEDIA_TYPE_AUDIO, s->quit, 1); !error.empty()) {
        clip->Fail(error);
        return;
    }
    const int channels = std::min(in.codec->ch_layout.nb_channels, 2);
    const int rate = in.codec->sample_rate;
    if (channels < 1 || rate <= 0) {
        clip->Fail("a sound stream without channels or rate");
        return;
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    SwrContext* made = nullptr;
    const int rc =
        swr_alloc_set_opts2(&made, &outLayout, AV_SAMPLE_FMT_S16, rate, &in.codec->ch_layout,
                            in.codec->sample_fmt, rate, 0, nullptr);
    ResamplerOwner swr(made);
    if (rc < 0 || swr_init(swr.get()) < 0) {
        clip->Fail("cannot convert its sound");
        return;
    }
    clip->SetFormat(channels, rate);
    PacketFrame pf;
    std::vector<int16_t> out;
    auto convert = [&](const uint8_t** data, int samples) {
        const int room = swr_get_out_samples(swr.get(), samples);
        if (room <= 0) return;
        out.resize(size_t(room) * channels);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
        const int n = swr_convert(swr.get(), &dst, room, data, samples);
        if (n > 0) clip->Append(out.data(), size_t(n));
    };
    AVFrame* frame = pf.frame.get();
    AVPacket* packet = pf.packet.get();
    auto receive = [&] {
        while (avcodec_receive_frame(in.codec.get(), frame) == 0) {
            convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame);
        }
    };
    std::string warning;
    while (!s->quit) {
        const int read = av_read_frame(in.format.get(), packet);
        if (read < 0) {
            if (read != AVERROR_EOF && !s->quit)
                warning = "its sound stops early (" + AvError(read) + ")";
            break;
        }
        if (packet->stream_index == in.stream && avcodec_send_packet(in.codec.get(), packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    if (!s->quit) {
        avcodec_send_packet(in.codec.get(), nullptr);
        receive();
        convert(nullptr, 0);
    }
    clip->Finish(warning);
}

} // namespace

FfmpegVideoBackend::FfmpegVideoBackend(Ref<AudioSource> source)
    : FfmpegVideoBackend(std::move(source), Options{}) {}

// The texture is created once and outlives Close and Open, so pointers handed out by texture()
// keep showing whatever file is open.
FfmpegVideoBackend::FfmpegVideoBackend(Ref<AudioSource> source, Options options)
    : source_(std::move(source)), options_(options),
      texture_(std::make_shared<render::Texture>(render::Bitmap())) {
    RouteFfmpegLog();
}

FfmpegVideoBackend::~FfmpegVideoBackend() {
    Close();
}

void FfmpegVideoBackend::Close() {
    if (shared_) {
        {
            std::lock_guard lock(shared_->mutex);
            // Set under the mutex although atomic: otherwise the picture thread could check its
            // condition, miss the notification and sleep on, and the join below would hang.
            shared_->quit = true;
        }
        shared_->wake.notify_all();
    }
    if (picture_.joinable()) picture_.join();
    if (sound_.joinable()) sound_.join();
    // The source may have been given another clip in the meantime; that one is left alone.
    if (source_ && clip_ && source_->clip() == clip_) source_->SetClip(nullptr);
    shared_.reset();
    clip_.reset();
    opened_ = hasSound_ = playing_ = ended_ = reportedEnd_ = failed_ = false;
    length_ = clock_ = 0;
    shownTime_ = -1;
    needPicture_ = true;
    shown_ = skipped_ = 0;
    // The next file's picture thread counts its seeks from 0 again: pictures tagged with an old
    // count would all be thrown away, and the end never come.
    serial_ = 0;
}

void FfmpegVideoBackend::Open(const std::string& path) {
    // Joins the old threads first: assigning to a std::thread that is still joinable terminates
    // the program.
    Close();
    path_ = path;
    shared_ = std::make_shared<Shared>();
    // With a capacity of 0 the picture thread would wait forever for room.
    shared_->capacity = std::max<size_t>(1, options_.framesAhead);
    shared_->decodeThreads = options_.decodeThreads;
    shared_->queue = MainThreadQueue::Current();
    picture_ = std::thread(PictureLoop, shared_, path);
}

void FfmpegVideoBackend::StartSound() {
    // Called from the Tick that sees the file opened. The clock may already be off 0 through a
    // seek made while opening, so the source starts from there.
    clip_ = AudioClip::CreateFilling(path_);
    source_->SetClip(clip_);
    source_->SetTime(float(clock_));
    sound_ = std::thread(SoundLoop, shared_, path_, clip_);
}

// Starts or resumes the sound at the frame clock when the picture plays and the sound does not.
static void FollowWithSound(AudioSource& source, double clock) {
    // A paused source resumes from its own position; a stopped one is first placed at the clock,
    // and one already playing is left alone.
    if (source.isPaused()) {
        source.UnPause();
    } else if (!source.isPlaying()) {
        source.SetTime(float(clock));
        source.Play();
    }
}

void FfmpegVideoBackend::Play() {
    if (failed_) return;
    if (ended_) {
        ended_ = reportedEnd_ = false;
        Seek(0);
    }
    // Before the file is open this is just remembered; Tick starts the sound once it exists.
    playing_ = true;
    if (hasSound_ && source_) FollowWithSound(*source_, clock_);
}

void FfmpegVideoBackend::Pause() {
    if (!playing_) return;
    playing_ = false;
    if (hasSound_ && source_) {
        // Takes the position heard right now, which may be later than the clock of the last Tick.
        clock_ = source_->isPlaying() ? source_->time() : clock_;
        source_->Pause();
    }
}

void FfmpegVideoBackend::Stop() {
    // Cleared before the seek below, which would otherwise start the sound again.
    playing_ = false;
    ended_ = reportedEnd_ = false;
    if (hasSound_ && source_) source_->Stop();
    if (opened_)
        Seek(0);
    else
        clock_ = 0;
}

void FfmpegVideoBackend::Seek(double seconds) {
    if (!shared_ || failed_) return;
    if (length_ > 0) seconds = std::min(seconds, length_);
    seconds = std::max(0.0, seconds);
    clock_ = seconds;
    ended_ = reportedEnd_ = false;
    needPicture_ = true;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->seekPending = true;
        shared_->seekTo = seconds;
        shared_->seekSerial = ++serial_;
        shared_->frames.clear();
        shared_->eof = false;
        // The thread may still be asleep, but its wait is over; clearing the mark here keeps
        // WaitForDecoders from taking the old idle state for the new place's.
        shared_->waiting = Shared::Waiting::No;
    }
    shared_->wake.notify_all();
    if (hasSound_ && source_) {
        source_->SetTime(float(seconds));
        if (playing_) FollowWithSound(*source_, seconds);
    }
}

bool FfmpegVideoBackend::WaitForDecoders(int timeoutMs) {
    if (!shared_) return true;
    // One deadline covers both waits. Until Tick has started the sound there is no clip, and just
    // the picture is waited for.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    {
        std::unique_lock lock(shared_->mutex);
        if (!shared_->idleChanged.wait_until(
                lock, until, [&] { return shared_->idle() && !shared_->seekPending; }))
            return false;
    }
    while (clip_ && !clip_->complete()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

double FfmpegVideoBackend::length() const {
    return length_;
}

double FfmpegVideoBackend::time() {
    return clock_;
}

void FfmpegVideoBackend::Advance() {
    if (!playing_) return;
    // The sound sets the time while it plays (a source waiting for frames holds it); past the
    // sound's end, or without sound, the frame clock carries on.
    if (hasSound_ && source_ && source_->isPlaying())
        clock_ = source_->time();
    else
        clock_ += Time::unscaledDeltaTime();
}

void FfmpegVideoBackend::ShowDue(double clock) {
    std::optional<Shared::Frame> pick;
    {
        std::lock_guard lock(shared_->mutex);
        auto& q = shared_->frames;
        while (!q.empty() && q.front().serial != serial_) q.pop_front();
        if (needPicture_ && !q.empty()) {
            // Right after opening or a seek the first picture shows at once, even paused.
            pick = std::move(q.front());
            q.pop_front();
            needPicture_ = false;
        } else {
            // With pictures at 0.04, 0.08, 0.12 and 0.16 and a clock of 0.13, the one at 0.12 is
            // shown, two count as skipped and 0.16 stays queued. The small margin absorbs
            // rounding.
            while (!q.empty() && q.front().time <= clock + 1e-4) {
                if (pick) {
                    ++skipped_;
                    shared_->spare.push_back(std::move(pick->pixels));
                }
                pick = std::move(q.front());
                q.pop_front();
            }
        }
        if (pick) {
            // Taking a picture made room, so that wait is over; a thread waiting at the end needs
            // a seek and keeps its mark.
            if (shared_->waiting == Shared::Waiting::ForRoom)
                shared_->waiting = Shared::Waiting::No;
            // Swapping avoids a copy and gets the previous picture's buffer back for reuse; before
            // the first picture it is empty and not worth keeping.
            std::swap(texture_->mutablePixels(), pick->pixels);
            if (!pick->pixels.empty()) shared_->spare.push_back(std::move(pick->pixels));
        }
    }
    if (!pick) return;
    shared_->wake.notify_all();
    texture_->MarkChanged();
    shownTime_ = pick->time;
    ++shown_;
}

VideoBackend::Report FfmpegVideoBackend::Tick() {
    Report report;
    if (!shared_ || failed_) return report;
    {
        std::lock_guard lock(shared_->mutex);
        // Copied to failed_, which makes later Ticks return an empty report, so a failure is told
        // once.
        if (shared_->failed) {
            failed_ = true;
            report.failed = true;
            report.error = shared_->error;
        } else if (shared_->openDone && !opened_) {
            opened_ = true;
            length_ = shared_->length;
            frameSeconds_ = shared_->frameSeconds;
            hasSound_ = shared_->soundStream >= 0 && source_;
            report.opened = true;
        }
    }
    // The sound thread reports through the clip, so its failure is looked for here; it stops the
    // picture as well.
    if (!failed_ && hasSound_ && clip_ && clip_->loadState() == AudioClip::LoadState::Failed) {
        failed_ = true;
        report.failed = true;
        report.error = "its sound cannot be played: " + clip_->error();
    }
    if (failed_) {
        playing_ = false;
        if (source_ && clip_ && source_->clip() == clip_) source_->Stop();
        return report;
    }
    if (!opened_) return report;
    // Comes before Advance, so that the sound can already set the clock in this same Tick.
    if (report.opened && hasSound_) {
        StartSound();
        if (playing_) FollowWithSound(*source_, clock_);
    }
    Advance();
    const double clock = clock_;
    ShowDue(clock);
    if (playing_ && !ended_) {
        bool done;
        double last;
        {
            std::lock_guard lock(shared_->mutex);
            // Every picture of the current seek has been decoded and taken from the queue.
            done = shared_->eof && shared_->eofSerial == serial_ && shared_->frames.empty();
            last = shared_->lastFrameTime;
        }
        const bool soundDone = !hasSound_ || !source_->isPlaying();
        // The last picture stays for its full duration: at 9.96 s with 0.04 s a frame the video
        // ends at 10.00. Sound that runs longer holds the end back until it stops.
        if (done && soundDone && clock >= last + frameSeconds_ - 1e-4) {
            ended_ = true;
            playing_ = false;
        }
    }
    if (ended_ && !reportedEnd_) {
        reportedEnd_ = true;
        report.ended = true;
    }
    return report;
}

} // namespace engine
