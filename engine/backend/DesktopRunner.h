#pragma once
// The desktop runner: an SDL2 window, frames paced to the target frame rate, keyboard, text,
// mouse and touch input, pause and focus from the window, and a clean shutdown.
// When the frame loop needs no next frame (FrameLoop::NextFrameIn), it rests until an event, a
// wake or the next due time instead of running frames, and it presents only frames that the
// redraw check asks for.

#include "engine/loop/FrameLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class DesktopRunner {
public:
    struct Options {
        std::string title; // empty: the application's name
        int windowWidth = 450;
        int windowHeight = 800;
        size_t workerThreads = 0;
        // Stop after this many seconds (0: run until quit); demos and window tests use it.
        double quitAfterSeconds = 0;
        // No SDL renderer: the render hook draws into the window's own surface (window()), which
        // the runner then shows. Needs no GPU driver.
        bool windowSurface = false;
        // What Screen reads as the resolution until the app sets one: the window's size, or,
        // for an app that picks its mode from the display as a phone app does, the display's
        // usable area (without the desktop's panels) or a size given for tests.
        enum class StartResolution { Window, UsableDisplay, Given };
        StartResolution startResolution = StartResolution::Window;
        int givenWidth = 0, givenHeight = 0;
    };

    explicit DesktopRunner(Options options);
    ~DesktopRunner();

    // Opens the window. False (with `error` set) when there is no display.
    bool Open(std::string& error);
    // Runs frames until the app quits or the window closes. Returns the exit status.
    int Run();

    FrameLoop& loop() { return *loop_; }
    World& world() { return loop_->world(); }
    // Null when drawing into the window's surface.
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    // Draws one frame into the renderer; called after each frame's safe point.
    void SetRenderHook(std::function<void(SDL_Renderer*)> hook) { render_ = std::move(hook); }
    // Whether this frame needs drawing (always, when not set). The first frame, a resized or
    // uncovered window are always drawn.
    void SetRedrawCheck(std::function<bool()> check) { redraw_ = std::move(check); }
    // Whether the runner may rest when the loop needs no frame (on by default; off runs every
    // frame at the frame rate).
    void SetRest(bool allowed) { rest_ = allowed; }
    std::uint64_t framesRun() const { return framesRun_; }
    std::uint64_t rests() const { return rests_; }
    std::uint64_t framesPresented() const { return framesPresented_; }

private:
    // Feeds this frame's events to Input; true when any arrived.
    bool PollEvents();

    Options options_;
    std::unique_ptr<FrameLoop> loop_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool sdlStarted_ = false;
    std::function<void(SDL_Renderer*)> render_;
    std::function<bool()> redraw_;
    bool rest_ = true;
    bool forceRedraw_ = true;
    std::uint64_t framesRun_ = 0, framesPresented_ = 0, rests_ = 0;
};

} // namespace engine
