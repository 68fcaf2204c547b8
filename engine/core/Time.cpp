/*
 * Moves a world's clock on by one frame and answers static time queries from whichever world is
 * current, or from an idle clock when there is none.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void Clock::Advance(double realSeconds, double restedSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    restedSeconds = std::clamp(restedSeconds, 0.0, realSeconds);
    unscaledDelta_ = realSeconds;
    unscaledTime_ += realSeconds;
    // At scale 1, 2 s of which 1.9 s were rested give a delta of 0.1 s and move time_ by 2 s; a 2
    // s stall without rest moves both by the default cap of 1/3 s.
    delta_ = std::min(realSeconds - restedSeconds, maxDelta_) * timeScale_;
    time_ += delta_ + restedSeconds * timeScale_;
    ++frame_;
}

namespace {
const Clock& clock() {
    static const Clock idle;
    World* w = World::Current();
    return w ? w->clock() : idle;
}
} // namespace

float Time::deltaTime() {
    return clock().deltaTime();
}
float Time::unscaledDeltaTime() {
    return clock().unscaledDeltaTime();
}
double Time::time() {
    return clock().time();
}
double Time::unscaledTime() {
    return clock().unscaledTime();
}
double Time::realtimeSinceStartup() {
    return clock().unscaledTime();
}
float Time::timeScale() {
    return clock().timeScale();
}
void Time::SetTimeScale(float scale) {
    if (World* w = World::Current()) w->clock().SetTimeScale(scale);
}
std::uint64_t Time::frameCount() {
    return clock().frameCount();
}

} // namespace engine
