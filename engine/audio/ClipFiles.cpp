/*
 * Small helpers for loading a clip from a file: naming it from its path, reading its first bytes
 * or all of them, and wording the cut-short warning; a failed open comes back as false with a
 * message in `error`.
 */
#include "engine/audio/ClipFiles.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace engine::ClipFiles {

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

std::string CutShort(const AudioClip& clip, int64_t declared) {
    const double rate = clip.frequency() > 0 ? clip.frequency() : 1;
    // A shortfall of up to 1152 frames passes: with 441000 declared at 44100 Hz, 439900 decoded
    // gives no warning, while 439000 gives "9.95 s of 10.00 s". Without a declared length there is
    // nothing to compare.
    if (declared <= 0 || clip.decodedFrames() + 1152 >= static_cast<size_t>(declared)) return {};
    return "'" + clip.name() + "' is cut short: " + Seconds(double(clip.decodedFrames()) / rate) +
           " of " + Seconds(double(declared) / rate) + " decoded";
}

bool ReadHead(const std::string& path, std::vector<uint8_t>& head, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open '" + path + "': " + SystemReason(errno);
        return false;
    }
    head.resize(12);
    // Shrinks to what was read, so a file under 12 bytes gives a shorter head.
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    return true;
}

bool ReadAll(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "': " + SystemReason(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

} // namespace engine::ClipFiles
