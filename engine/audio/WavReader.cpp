/*
 * Turns a WAV file held in memory into 16-bit samples in a clip. Read walks the chunks for the
 * format and the data, refuses what it cannot convert before it touches a sample, then converts
 * them one by one and gives the clip its format, length, samples and finish, in that order.
 * Integers are put together from single bytes, so neither alignment nor the machine's byte order
 * matters for them.
 */
#include "engine/audio/WavReader.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {

uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

int16_t FromFloat(double v) {
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<int16_t>(std::lrint(v * 32767.0));
}

} // namespace

bool WavReader::Looks(std::span<const uint8_t> b) {
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
           std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}

bool WavReader::Read(std::span<const uint8_t> b, AudioClip& clip, std::string& error) {
    auto fail = [&](std::string why) {
        error = "'" + clip.name() + "' is not a readable WAV file: " + why;
        clip.Fail(error);
        return false;
    };
    if (!Looks(b)) return fail("no RIFF WAVE header");

    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint8_t* chunk = b.data() + at;
        const uint32_t size = U32(chunk + 4);
        const size_t body = at + 8;
        const size_t avail = b.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return fail("format chunk too short");
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            // An extensible header keeps the real encoding in the first two bytes of its subformat
            // field, 24 bytes into the chunk's body.
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = U16(chunk + 32);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b.data() + body;
            // A file cut short keeps the frames it has.
            dataSize = std::min<size_t>(size, avail);
            // The walk stops here, so the format chunk has to come before the data.
            break;
        }
        // A body of odd size is followed by a padding byte: a 5-byte chunk at 36 has its body at
        // 44 and the next chunk at 50.
        at = body + size + (size & 1);
    }
    if (!format) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    if (format != 1 && format != 3)
        return fail("encoding " + std::to_string(format) + " is not PCM or float");
    if (channels < 1 || channels > 2) return fail(std::to_string(channels) + " channels");
    if (rate < 1000 || rate > 384000) return fail("sample rate " + std::to_string(rate));
    const bool okBits = format == 1 ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                    : (bits == 32 || bits == 64);
    if (!okBits) return fail(std::to_string(bits) + "-bit samples");

    const size_t bytesPer = size_t(bits) / 8;
    // The division drops an incomplete last frame: 4003 bytes of 16-bit stereo make 1000 frames.
    const size_t frames = dataSize / (bytesPer * size_t(channels));
    std::vector<int16_t> pcm(frames * size_t(channels));
    for (size_t i = 0; i < pcm.size(); ++i) {
        const uint8_t* s = data + i * bytesPer;
        if (format == 3) {
            if (bits == 32) {
                float f;
                std::memcpy(&f, s, 4);
                pcm[i] = FromFloat(f);
            } else {
                double d;
                std::memcpy(&d, s, 8);
                pcm[i] = FromFloat(d);
            }
            continue;
        }
        switch (bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            pcm[i] = static_cast<int16_t>((int(s[0]) - 128) << 8);
            break;
        case 16:
            pcm[i] = static_cast<int16_t>(U16(s));
            break;
        case 24:
            pcm[i] = static_cast<int16_t>(s[1] | s[2] << 8);
            break;
        default:
            pcm[i] = static_cast<int16_t>(s[2] | s[3] << 8);
            break;
        }
    }
    clip.SetFormat(channels, static_cast<int>(rate));
    clip.SetExpectedFrames(frames);
    clip.Append(pcm.data(), frames);
    // The four bytes before the samples hold the size the chunk declared; having fewer bytes than
    // that still succeeds, with a message.
    clip.Finish(dataSize < U32(data - 4) ? "'" + clip.name() + "' is cut short" : "");
    return true;
}

} // namespace engine
