/*
 * Plays one clip at a time on a given source, which is stopped before the clip is looked at, so a
 * missing clip leaves silence and not the previous sound.
 */
#include "songs/lessons/LessonSound.h"

namespace LessonSound {

void PlayOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) {
    if (!source) return;
    source->Stop();
    if (!clip) return;
    source->SetClip(clip);
    source->SetLoop(false);
    source->SetVolume(1);
    source->Play();
}

bool IsPlaying(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip) {
    return source && clip && source->clip() == clip && source->isPlaying();
}

} // namespace LessonSound
