#pragma once
// Reads RIFF WAVE data: integer PCM of 8, 16, 24 or 32 bits and float of 32 or 64 bits, mono or
// stereo (plain and extensible headers).

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class AudioClip;

class WavReader {
public:
    // True when the bytes start like a WAVE file.
    static bool Looks(std::span<const uint8_t> bytes);
    // Fills `clip` and finishes it; false (and `clip` failed) with `error` set otherwise.
    static bool Read(std::span<const uint8_t> bytes, AudioClip& clip, std::string& error);
};

} // namespace engine
