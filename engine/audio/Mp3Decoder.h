#pragma once
// MP3 decoding with libmpg123, to 16-bit PCM at the file's own rate and channel count. Two ways
// in: a file by path (exact length, seeking), or a feed that takes bytes as they arrive.
// Encoder delay and padding are removed, so a clip is as long as what was encoded.
// One decoder is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct mpg123_handle_struct;

namespace engine {

class Mp3Decoder {
public:
    enum class Result {
        Frames,   // frames were decoded
        NeedMore, // a feed ran out of bytes
        Done,     // the end of the file
        Error,    // see error()
    };

    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    bool OpenFile(const std::string& path);
    bool OpenFeed();
    void Feed(const uint8_t* bytes, size_t size);

    // Decodes up to about `maxFrames` frames, appending them (interleaved) to `out`.
    Result Decode(std::vector<int16_t>& out, size_t maxFrames);

    // Reads the first frame's header for the format (Decode does this by itself).
    bool ReadFormat();
    // Known once the first frame has been read (Decode has returned Frames once).
    bool hasFormat() const { return channels_ > 0; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // The length the encoder's info tag declares (0 without one): with a file, a later Scan
    // that finds fewer frames means the file was cut short.
    int64_t DeclaredFrames();
    // Reads every frame header of a file for the exact length (fast: nothing is decoded).
    int64_t ScanFrames();
    // Moves a file to `frame`; the next Decode starts there.
    bool Seek(int64_t frame);

    const std::string& error() const { return error_; }

    // Reads only the start of a file (tags, first frame, length header) for its format and
    // declared length. False when it is no MP3 file.
    static bool Probe(const std::string& path, int& channels, int& frequency, int64_t& frames);

    enum class Wholeness {
        Whole,  // frames from the first to the end, each complete (an ID3v1 tag may follow)
        Cut,    // MP3 frames, but the file ends inside one, short of its declared length, or
                // holds bytes between frames that are none
        NotMp3, // empty, or no MP3 frame at all
    };
    // Reads every frame of a file to its end; `decodeSamples` also decodes each, so a frame
    // that cannot be decoded counts as damage too. `why`, when given, says what was found.
    static Wholeness CheckWhole(const std::string& path, bool decodeSamples,
                                std::string* why = nullptr);
    // Whether a file starts with MP3 frames: its first `frames` frames (all of a shorter file)
    // read one after another. Quick whatever the file's length.
    static bool StartsWithFrames(const std::string& path, int frames = 8);

private:
    bool Prepare();

    mpg123_handle_struct* handle_ = nullptr;
    bool open_ = false;
    int channels_ = 0;
    int frequency_ = 0;
    std::string error_;
    std::vector<unsigned char> buffer_;
};

} // namespace engine
