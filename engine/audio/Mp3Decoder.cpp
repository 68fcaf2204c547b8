/*
 * Wraps a libmpg123 handle that turns MP3 data into interleaved 16-bit samples. OpenFile and
 * OpenFeed both go through Prepare, which creates the handle and fixes the output format, and
 * differ only in where the bytes come from. Decode then pulls audio through an internal buffer and
 * notes the rate and channel count as the library reports them. The length queries and Seek work
 * on the same open handle, so an object must be opened once before use.
 */
#include "engine/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <cstring>
#include <mutex>

namespace engine {
namespace {
void InitLibrary() {
    // A no-op in current libmpg123, required by older ones; once per process.
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}
} // namespace

Mp3Decoder::Mp3Decoder() {
    InitLibrary();
}

Mp3Decoder::~Mp3Decoder() {
    if (handle_) {
        if (open_) mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

// Creates the handle without opening anything. If the open that follows fails, open_ stays false
// and the destructor deletes the handle without closing it.
bool Mp3Decoder::Prepare() {
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) {
        error_ = std::string("cannot start the MP3 decoder: ") + mpg123_plain_strerror(err);
        return false;
    }
    // Errors are ours to report; the library must not print.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
    // Always 16-bit, at whatever rate and channel count the file has.
    mpg123_format_none(handle_);
    // With all formats cleared above, each rate the library supports is allowed again, mono or
    // stereo, in signed 16-bit only. Samples can therefore be copied out as int16_t without
    // conversion.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    buffer_.resize(64 * 1024);
    return true;
}

bool Mp3Decoder::OpenFile(const std::string& path) {
    if (!Prepare()) return false;
    if (mpg123_open(handle_, path.c_str()) != MPG123_OK) {
        error_ = "cannot open '" + path + "': " + mpg123_strerror(handle_);
        return false;
    }
    open_ = true;
    return true;
}

bool Mp3Decoder::OpenFeed() {
    if (!Prepare()) return false;
    if (mpg123_open_feed(handle_) != MPG123_OK) {
        error_ = std::string("cannot start an MP3 feed: ") + mpg123_strerror(handle_);
        return false;
    }
    open_ = true;
    return true;
}

void Mp3Decoder::Feed(const uint8_t* bytes, size_t size) {
    if (open_ && size) mpg123_feed(handle_, bytes, size);
}

bool Mp3Decoder::ReadFormat() {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return false;
    frequency_ = static_cast<int>(rate);
    channels_ = channels;
    return true;
}

// A status other than Frames is returned only when this call decoded nothing, so audio read before
// an end or an error is delivered first and callers go on calling until something else comes back.
// `maxFrames` is checked after whole reads: with 44100 asked for and stereo reads that fill the
// 65536-byte buffer (16384 frames each), the call returns after the third with 49152.
Mp3Decoder::Result Mp3Decoder::Decode(std::vector<int16_t>& out, size_t maxFrames) {
    if (!open_) {
        if (error_.empty()) error_ = "the MP3 decoder is not open";
        return Result::Error;
    }
    size_t decoded = 0;
    for (;;) {
        size_t bytes = 0;
        const int r = mpg123_read(handle_, buffer_.data(), buffer_.size(), &bytes);
        // The library announces a format before its audio, so it is noted and the reading goes on.
        if (r == MPG123_NEW_FORMAT) {
            ReadFormat();
            continue;
        }
        if (bytes) {
            if (!hasFormat()) ReadFormat();
            const size_t samples = bytes / sizeof(int16_t);
            const size_t at = out.size();
            out.resize(at + samples);
            std::memcpy(out.data() + at, buffer_.data(), samples * sizeof(int16_t));
            // Counts frames; the fallback to 1 avoids a division by zero while the channel count
            // is unknown.
            decoded += samples / size_t(channels_ > 0 ? channels_ : 1);
        }
        if (r == MPG123_OK) {
            if (decoded >= maxFrames) return Result::Frames;
            continue;
        }
        if (r == MPG123_NEED_MORE) return decoded ? Result::Frames : Result::NeedMore;
        if (r == MPG123_DONE) return decoded ? Result::Frames : Result::Done;
        error_ = mpg123_plain_strerror(r);
        // For this general code the details are kept in the handle; other codes carry their own
        // text.
        if (r == MPG123_ERR) error_ = mpg123_strerror(handle_);
        return decoded ? Result::Frames : Result::Error;
    }
}

// To be asked before ScanFrames on a file: both take the length from mpg123_length, which a scan
// replaces with the exact count.
int64_t Mp3Decoder::DeclaredFrames() {
    if (!open_) return 0;
    if (!hasFormat()) ReadFormat();
    // Without an encoder's info tag the library only estimates the length from the file's size.
    long delay = -1;
    // `delay` starts negative and stays so when no tag supplied an encoder delay, which is then
    // answered with 0.
    double unused = 0;
    if (mpg123_getstate(handle_, MPG123_ENC_DELAY, &delay, &unused) != MPG123_OK || delay < 0)
        return 0;
    const off_t n = mpg123_length(handle_);
    return n > 0 ? static_cast<int64_t>(n) : 0;
}

int64_t Mp3Decoder::ScanFrames() {
    if (!open_ || mpg123_scan(handle_) != MPG123_OK) return 0;
    const off_t n = mpg123_length(handle_);
    return n > 0 ? static_cast<int64_t>(n) : 0;
}

// Uses a decoder of its own, closed on return, so it does not disturb one that is already decoding
// the file.
bool Mp3Decoder::Probe(const std::string& path, int& channels, int& frequency, int64_t& frames) {
    Mp3Decoder d;
    if (!d.OpenFile(path) || !d.ReadFormat()) return false;
    channels = d.channels_;
    frequency = d.frequency_;
    // A first guess is enough here (the info tag's, or an estimate from the size).
    const off_t n = mpg123_length(d.handle_);
    frames = n > 0 ? static_cast<int64_t>(n) : 0;
    return frequency > 0 && channels > 0;
}

bool Mp3Decoder::Seek(int64_t frame) {
    if (!open_) return false;
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

} // namespace engine
