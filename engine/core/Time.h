#pragma once
// Frame time of the current world: delta, game time (follows the time scale), real time, frames.

#include <cstdint>

namespace engine {

// Waits are given in float seconds; a due time within this much of now counts as reached, so
// that Wait(0.1f) ends on the frame at 0.1 s rather than one frame later.
inline constexpr double kTimeEpsilon = 1e-6;

class Clock {
public:
    // Starts a new frame that lasted `realSeconds` of wall-clock (or stepped) time, of which the
    // runner rested `restedSeconds` because nothing moved: that part counts in full in game time
    // (so steps due later come on time), without making deltaTime long.
    void Advance(double realSeconds, double restedSeconds = 0);

    float deltaTime() const { return static_cast<float>(delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frameCount() const { return frame_; }
    // Frames longer than this count as this long in game time, so a stall does not jump the game.
    void SetMaximumDeltaTime(double seconds) { maxDelta_ = seconds; }

private:
    double delta_ = 0, unscaledDelta_ = 0;
    double time_ = 0, unscaledTime_ = 0;
    float timeScale_ = 1;
    double maxDelta_ = 1.0 / 3.0;
    std::uint64_t frame_ = 0;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    // Real seconds since the world began (the stepped time in the headless runner).
    static double realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
};

} // namespace engine
