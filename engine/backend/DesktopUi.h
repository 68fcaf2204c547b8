#pragma once
// The desktop program's UI host: opens the window, joins the UI to the frame loop, draws into
// the window only when the picture changed, sleeps while nothing moves, and offers the
// automation of tests and demos (--script, --screenshot).

#include "engine/backend/DesktopRunner.h"
#include "engine/ui/UiSystem.h"

#include <functional>
#include <string>

namespace engine::ui {

struct DesktopUiOptions {
    std::string title; // empty: the application's name
    int width = 450, height = 800;
    // What Screen reads until the app sets a mode (DesktopRunner::Options).
    DesktopRunner::Options::StartResolution startResolution =
        DesktopRunner::Options::StartResolution::Window;
    int givenWidth = 0, givenHeight = 0;
    // A script of steps (engine/ui/Automation.h); the program exits with 1 when a step fails.
    std::string script;
    // Saves the window's pixels as PNG after the first full frame (or at screenshotAt seconds);
    // without a script the program then quits.
    std::string screenshot;
    double screenshotAt = -1;
    double quitAfter = 0;
    // Sleep while nothing moves (off: draw every frame, for measurements).
    bool idle = true;
    // Frames per sound-device buffer (0: AudioSystem's default); smaller answers a tap sooner,
    // larger holds up better on a slow machine.
    int audioBufferFrames = 0;
    // Draw through SDL's GPU renderer; otherwise our own drawing fills the window's surface
    // (the same pixels as the offscreen tests, and no GPU driver in memory).
    bool gpu = false;
};

class DesktopUi {
public:
    // Opens the window, lets `build` make the scene, runs until the app quits. The exit status:
    // 0, 1 when a script step or the screenshot failed, 2 when there is no display.
    static int Run(const DesktopUiOptions& options, const std::function<void(UiSystem&)>& build);
};

} // namespace engine::ui
