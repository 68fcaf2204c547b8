/*
 * Wraps one libmpg123 handle to turn MP3 data into interleaved 16-bit samples. An open call
 * prepares the handle and sets open_; Decode, the length queries and Seek check that flag, so
 * after a failed open they return an error, 0 or false. Decode pulls from the library until it has
 * enough or the input stops, noting the format on the way. The static checks open a decoder of
 * their own; two of them walk the file frame by frame, comparing each frame's position with the
 * end of the one before.
 */
#include "engine/audio/Mp3Decoder.h"

#include <mpg123.h>
#include <sys/stat.h>

#include <cstdio>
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
        // A handle can exist without an open track, when the open call itself failed.
        if (open_) mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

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
    // The list of allowed formats was just emptied, so each rate the library knows is put back
    // with 16-bit as its only encoding.
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // One read gives at most 64 KB: 32768 samples, or 16384 stereo frames.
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
    // On failure the old channels_ and frequency_ stay, so hasFormat() does not change.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK) return false;
    frequency_ = static_cast<int>(rate);
    channels_ = channels;
    return true;
}

Mp3Decoder::Result Mp3Decoder::Decode(std::vector<int16_t>& out, size_t maxFrames) {
    if (!open_) {
        // A failed open has left its own reason in error_, which says more than this text.
        if (error_.empty()) error_ = "the MP3 decoder is not open";
        return Result::Error;
    }
    size_t decoded = 0;
    for (;;) {
        size_t bytes = 0;
        const int r = mpg123_read(handle_, buffer_.data(), buffer_.size(), &bytes);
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
            decoded += samples / size_t(channels_ > 0 ? channels_ : 1);
        }
        if (r == MPG123_OK) {
            // The limit is checked only between reads, so a call may overshoot: asked for 44100
            // stereo frames, three full buffers end it at 49152.
            if (decoded >= maxFrames) return Result::Frames;
            continue;
        }
        // Audio appended in this call is reported first, as Frames. The caller has to call again,
        // and learns why the input stopped once a call decodes nothing new.
        if (r == MPG123_NEED_MORE) return decoded ? Result::Frames : Result::NeedMore;
        if (r == MPG123_DONE) return decoded ? Result::Frames : Result::Done;
        error_ = mpg123_plain_strerror(r);
        // MPG123_ERR is only the general code; the handle holds the actual message.
        if (r == MPG123_ERR) error_ = mpg123_strerror(handle_);
        return decoded ? Result::Frames : Result::Error;
    }
}

int64_t Mp3Decoder::DeclaredFrames() {
    if (!open_) return 0;
    if (!hasFormat()) ReadFormat();
    // Without an encoder's info tag the library only estimates the length from the file's size.
    long delay = -1;
    double unused = 0;
    if (mpg123_getstate(handle_, MPG123_ENC_DELAY, &delay, &unused) != MPG123_OK || delay < 0)
        return 0;
    const off_t n = mpg123_length(handle_);
    return n > 0 ? static_cast<int64_t>(n) : 0;
}

int64_t Mp3Decoder::ScanFrames() {
    // The library returns to the old position after a scan, so the next Decode starts where it
    // would have without one.
    if (!open_ || mpg123_scan(handle_) != MPG123_OK) return 0;
    const off_t n = mpg123_length(handle_);
    return n > 0 ? static_cast<int64_t>(n) : 0;
}

bool Mp3Decoder::Probe(const std::string& path, int& channels, int& frequency, int64_t& frames) {
    Mp3Decoder d;
    // When this fails the three outputs are left as they were.
    if (!d.OpenFile(path) || !d.ReadFormat()) return false;
    channels = d.channels_;
    frequency = d.frequency_;
    // A first guess is enough here (the info tag's, or an estimate from the size).
    const off_t n = mpg123_length(d.handle_);
    frames = n > 0 ? static_cast<int64_t>(n) : 0;
    return frequency > 0 && channels > 0;
}

// Walks every frame header and adds up sizes and samples, then tests in turn: a gap between
// frames, a walk that stopped early, bytes left over at the end, and fewer samples than declared.
// The first that applies decides the answer.
Mp3Decoder::Wholeness Mp3Decoder::CheckWhole(const std::string& path, bool decodeSamples,
                                             std::string* why) {
    auto say = [why](Wholeness w, std::string text) {
        if (why) *why = std::move(text);
        return w;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return say(Wholeness::NotMp3, "no file");
    if (st.st_size == 0) return say(Wholeness::NotMp3, "empty");
    Mp3Decoder d;
    if (!d.OpenFile(path)) return say(Wholeness::NotMp3, d.error());
    mpg123_handle* h = d.handle_;
    int64_t frames = 0, samples = 0;
    off_t end = 0;
    int r = MPG123_OK;
    // MPG123_NEW_FORMAT also comes with a frame, so it counts like MPG123_OK.
    while ((r = mpg123_framebyframe_next(h)) == MPG123_OK || r == MPG123_NEW_FORMAT) {
        mpg123_frameinfo2 info{};
        if (mpg123_info2(h, &info) != MPG123_OK) break;
        const off_t at = mpg123_framepos(h);
        // The library skips bytes that are no frame to find the next one: a gap is damage.
        if (frames > 0 && at != end)
            return say(Wholeness::Cut, "bytes that are no frame at " + std::to_string(end));
        // Where the next frame must start: one at byte 1000 with 417 bytes puts it at 1417. The
        // first frame may start anywhere, since tags can come before it.
        end = at + info.framesize;
        samples += mpg123_spf(h);
        ++frames;
        if (decodeSamples) {
            off_t num = 0;
            unsigned char* audio = nullptr;
            size_t bytes = 0;
            const int dr = mpg123_framebyframe_decode(h, &num, &audio, &bytes);
            if (dr != MPG123_OK && dr != MPG123_NEW_FORMAT)
                return say(Wholeness::Cut, "frame " + std::to_string(frames) +
                                               " does not decode: " + mpg123_strerror(h));
        }
    }
    if (frames == 0) return say(Wholeness::NotMp3, "no MP3 frame");
    // Anything but MPG123_DONE, the break above included, means the walk did not reach the end
    // properly.
    if (r != MPG123_DONE) return say(Wholeness::Cut, mpg123_strerror(h));
    // With the last frame ending at 41700, a file of 41828 bytes leaves 128, which may be a tag;
    // 41750 leaves 50, which counts as damage.
    const off_t rest = st.st_size - end;
    bool tagged = false;
    if (rest == 128) {
        // An ID3v1 tag: the last 128 bytes, starting with "TAG".
        char mark[3] = {};
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            tagged = std::fseek(f, end, SEEK_SET) == 0 && std::fread(mark, 1, 3, f) == 3 &&
                     std::memcmp(mark, "TAG", 3) == 0;
            std::fclose(f);
        }
    }
    if (rest != 0 && !tagged)
        return say(Wholeness::Cut, std::to_string(rest) + " bytes after the last whole frame");
    // Cut on a frame boundary: shorter than the length its encoder's info tag declares.
    const int64_t declared = d.DeclaredFrames();
    // `samples` counts whole frames, padding included, so an intact file reaches the declared
    // length. At 1152 samples a frame, 44100 declared needs 39 frames (44928); 38 give only 43776
    // and the file is Cut.
    if (declared > 0 && samples < declared)
        return say(Wholeness::Cut, std::to_string(samples) + " of the " + std::to_string(declared) +
                                       " samples declared");
    return say(Wholeness::Whole, std::to_string(frames) + " whole frames");
}

// Uses the same gap test as CheckWhole but stops after `frames` frames, so the cost does not grow
// with the file.
bool Mp3Decoder::StartsWithFrames(const std::string& path, int frames) {
    Mp3Decoder d;
    if (!d.OpenFile(path)) return false;
    int read = 0;
    off_t end = 0;
    int r = MPG123_OK;
    while (read < frames &&
           ((r = mpg123_framebyframe_next(d.handle_)) == MPG123_OK || r == MPG123_NEW_FORMAT)) {
        mpg123_frameinfo2 info{};
        if (mpg123_info2(d.handle_, &info) != MPG123_OK) return false;
        const off_t at = mpg123_framepos(d.handle_);
        if (read > 0 && at != end) return false;
        end = at + info.framesize;
        ++read;
    }
    // A file of 3 frames passes when 8 are asked for, provided it ended with MPG123_DONE; one that
    // stops on an error does not, nor does one without frames.
    return read > 0 && (read == frames || r == MPG123_DONE);
}

bool Mp3Decoder::Seek(int64_t frame) {
    if (!open_) return false;
    // mpg123_seek returns the new position, or a negative value on failure.
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

} // namespace engine
