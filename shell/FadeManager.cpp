/*
 * Announces LevelLoadedCompletely after the base class has finished its own hiding.
 */
#include "shell/FadeManager.h"

#include "engine/core/Messenger.h"
#include "shell/AppEvents.h"

void FadeManager::onHided() {
    HUDBox::onHided();
    engine::Messenger::Invoke<bool>(AppEvents::LevelLoadedCompletely, true);
}
