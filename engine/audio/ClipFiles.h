#pragma once
// What the clip and its two file decoders share: reading a file's head or whole, a clip's name
// from its path, and the warning for an MP3 cut short. Internal to the audio library.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

namespace ClipFiles {

// A decode job hands its worker back after this much audio, so long songs share the pool.
constexpr size_t kFramesPerJob = 44100 * 4;

std::string BaseName(const std::string& path);
std::string Seconds(double s);
// The warning for an MP3 that decoded to fewer frames than its header declares; empty if none.
std::string CutShort(const AudioClip& clip, int64_t declared);
bool ReadHead(const std::string& path, std::vector<uint8_t>& head, std::string& error);
bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

} // namespace ClipFiles
} // namespace engine
