// The entry point of the video module: the one symbol the program looks up in it.
#include "engine/video/FfmpegVideoBackend.h"
#include "engine/video/VideoModule.h"

extern "C" __attribute__((visibility("default"))) engine::VideoBackend*
lorra_video_create_backend(const engine::Ref<engine::AudioSource>* source) {
    return new engine::FfmpegVideoBackend(*source);
}
