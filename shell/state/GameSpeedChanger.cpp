/*
 * Overwrites the global time scale each frame while bChangeSpeed is set; clearing the flag doesn't
 * restore the earlier scale.
 */
#include "shell/state/GameSpeedChanger.h"

#include "engine/core/Time.h"

void GameSpeedChanger::Update() {
    if (bChangeSpeed) engine::Time::SetTimeScale(speed);
}
