#pragma once
// The display: resolution, full screen and quality level. The desktop runner applies changes to
// its window; the headless runner only records them.

#include <functional>

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static bool fullScreen();
    static void SetResolution(int width, int height, bool fullScreen);
    static void SetFullScreen(bool fullScreen);
    static int qualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

    // Called by a runner: its current size, and how to apply a new mode.
    static void ReportSize(int width, int height);
    static void SetModeHandler(std::function<void(int, int, bool)> apply);
    static void Reset(int width = 720, int height = 1280);
};

} // namespace engine
