#pragma once
// A lesson screen's one sound: a new letter sound or song stops what its source was playing.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <memory>

namespace LessonSound {

// Stops the source, then plays `clip` on it once at full volume (nothing more without a clip).
void PlayOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);
// Whether the source is playing exactly this clip now.
bool IsPlaying(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip);

} // namespace LessonSound
