/*
 * Runs a UI program in a window from opening to exit status. The runner opens first, because the
 * sound, the UI and the GPU renderer are built on its loop or its SDL renderer. The script is
 * loaded next, the caller builds the scene, and the screenshot, render and rest hooks are set
 * before the runner takes control. A drawn frame goes either through SDL's renderer or into memory
 * and then to the window's surface.
 */
#include "engine/backend/DesktopUi.h"

#include "engine/audio/AudioSystem.h"
#include "engine/backend/DesktopRunner.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Automation.h"
#include "engine/ui/InputField.h"

#include <SDL2/SDL.h>

#include <iostream>
#include <memory>
#include <optional>

namespace engine::ui {

int DesktopUi::Run(const DesktopUiOptions& options, const std::function<void(UiSystem&)>& build) {
    DesktopRunner::Options ro;
    ro.title = options.title.empty() ? Application::identity().name : options.title;
    ro.windowWidth = options.width;
    ro.windowHeight = options.height;
    ro.quitAfterSeconds = options.quitAfter;
    ro.windowSurface = !options.gpu;
    ro.startResolution = options.startResolution;
    ro.givenWidth = options.givenWidth;
    ro.givenHeight = options.givenHeight;
    DesktopRunner runner(ro);
    std::string error;
    if (!runner.Open(error)) {
        std::cerr << ro.title << ": no display to open a window on (" << error << ")" << std::endl;
        return 2;
    }
    // Sound joins the frame once SDL is up; it goes before the runner and its loop.
    AudioSystem::Options sound;
    if (options.audioBufferFrames > 0) sound.bufferFrames = options.audioBufferFrames;
    std::unique_ptr<AudioSystem> audio = AudioSystem::CreateDevice(runner.loop(), sound);
    Automation automation;
    // A script that does not load ends the program with 1 before the scene is built.
    if (!options.script.empty() && !automation.Load(options.script, error)) {
        std::cerr << "script: " << error << std::endl;
        return 1;
    }
    UiSystem ui(runner.loop());
    std::unique_ptr<render::Renderer> gpu;
    if (runner.renderer()) gpu = std::make_unique<render::SdlRenderer>(runner.renderer());
    std::unique_ptr<render::SoftwareRenderer> soft;
#ifdef __ANDROID__
    InputField::SetKeyboardHook(
        [](bool show) { show ? SDL_StartTextInput() : SDL_StopTextInput(); });
#else
    SDL_StartTextInput(); // the desktop keyboard always types
#endif
    build(ui);
    if (!options.script.empty()) automation.Attach(ui);

    bool shotFailed = false;
    auto shoot = [&] {
        ui.RequestScreenshot(options.screenshot, [&](bool ok) {
            if (!ok) shotFailed = true;
            std::cout << (ok ? "screenshot " : "could not write screenshot ") << options.screenshot
                      << std::endl;
            // With a script the run goes on after the picture, since later steps may remain.
            if (options.script.empty()) Application::Quit();
        });
    };
    std::optional<FrameLoop::HookId> timed;
    if (!options.screenshot.empty()) {
        // A negative time asks before the first frame; 0 or more waits for the end of the first
        // frame at or past that time.
        if (options.screenshotAt < 0)
            shoot();
        else
            timed = runner.loop().AddHook(FrameLoop::Hook::EndOfFrame, [&, done = false]() mutable {
                if (!done && Time::realtimeSinceStartup() >= options.screenshotAt) {
                    done = true;
                    shoot();
                }
            });
    }
    runner.SetRenderHook([&](SDL_Renderer*) {
        if (gpu) {
            ui.Draw(*gpu);
            return;
        }
        // Fetched for each drawn frame, because SDL invalidates the window's surface when the
        // window is resized.
        SDL_Surface* surface = SDL_GetWindowSurface(runner.window());
        if (!surface) return;
        if (!soft || soft->width() != surface->w || soft->height() != surface->h)
            soft = std::make_unique<render::SoftwareRenderer>(surface->w, surface->h);
        ui.Draw(*soft);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        // Our rows are tightly packed at 4 bytes a pixel, while the surface may pad its rows and
        // use another pixel format, so its own pitch and format are passed.
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGBA32,
                          soft->pixels().rgba.data(), surface->w * 4, surface->format->format,
                          surface->pixels, surface->pitch);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    });
    std::optional<FrameLoop::HookId> shotDue;
    if (options.idle) {
        runner.SetRedrawCheck([&] { return ui.NeedsRedraw(); });
        // A timed screenshot is not rested through.
        if (!options.screenshot.empty() && options.screenshotAt >= 0)
            shotDue = runner.loop().AddDemand([&]() -> std::optional<double> {
                // With screenshotAt 2 and the clock at 1.5 this gives 0.5, the longest useful
                // rest. From 2 on it gives nothing, so a picture already due asks for no more
                // frames.
                const double in = options.screenshotAt - Time::realtimeSinceStartup();
                return in > 0 ? std::optional<double>(in) : std::nullopt;
            });
    }
    runner.SetRest(options.idle);
    runner.Run();
    // These closures refer to locals that die before the runner, which was declared first, so they
    // leave the loop here.
    if (timed) runner.loop().RemoveHook(*timed);
    if (shotDue) runner.loop().RemoveHook(*shotDue);
    audio.reset();
    InputField::SetKeyboardHook(nullptr);
    if (automation.failed() || shotFailed) return 1;
    return 0;
}

} // namespace engine::ui
