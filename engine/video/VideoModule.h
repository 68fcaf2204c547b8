#pragma once
// The FFmpeg backend lives in a module of its own (liblorra_video.so), loaded when a player
// first needs a backend: FFmpeg and its codecs bring most of the program's shared libraries,
// and most starts never play a video. The module finds the engine in the program, which exports
// its symbols for it.

#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace engine {

class AudioSource;
class VideoBackend;

namespace VideoModule {

// The module's one entry point, looked up by this name.
inline constexpr const char* kCreateSymbol = "lorra_video_create_backend";
using CreateFunction = VideoBackend* (*)(const Ref<AudioSource>* source);

// Where the module is looked for when no path is set: beside the program, then in ../lib.
inline constexpr const char* kFileName = "liblorra_video.so";

// A backend from the module, loading it on first use; null with `error` set when the module is
// missing or does not load.
std::unique_ptr<VideoBackend> Create(Ref<AudioSource> source, std::string& error);

// The module's file; empty for the places above (tests point it at a file that is not there).
void SetPath(std::string path);

} // namespace VideoModule
} // namespace engine
