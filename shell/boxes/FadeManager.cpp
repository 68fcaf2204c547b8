/*
 * Runs the base clean-up, then broadcasts, once the cover's fade-out tween completes.
 */
#include "shell/boxes/FadeManager.h"

#include "engine/core/Messenger.h"
#include "shell/input/AppEvents.h"

void FadeManager::onHided() {
    HUDBox::onHided();
    engine::Messenger::Invoke<bool>(AppEvents::LevelLoadedCompletely, true);
}
