#include "engine/backend/DesktopRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

KeyCode ToKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    default:
        return KeyCode::None;
    }
}

} // namespace

DesktopRunner::DesktopRunner(Options options) : options_(std::move(options)) {
    Application::Reset();
    Input::Reset();
    loop_ = std::make_unique<FrameLoop>(options_.workerThreads);
}

DesktopRunner::~DesktopRunner() {
    // The world goes first: its teardown hooks may still draw or play.
    loop_.reset();
    Screen::SetModeHandler(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

bool DesktopRunner::Open(std::string& error) {
#ifndef __ANDROID__
    // Without a display SDL would fall back to an invisible offscreen window and run for ever.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool explicitDriver = chosen && *chosen;
    if (!explicitDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
#ifndef __ANDROID__
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!explicitDriver && (driver == "offscreen" || driver == "dummy")) {
        error = "no window system answered";
        return false;
    }
#endif
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options_.windowWidth, options_.windowHeight,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = SDL_GetError();
        return false;
    }
    Screen::ReportSize(options_.windowWidth, options_.windowHeight);
    Screen::SetModeHandler([this](int w, int h, bool full) {
        // On the desktop a "full screen" phone mode stays a window that fits the display.
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && h > mode.h - 80) {
            const float s = static_cast<float>(mode.h - 80) / static_cast<float>(h);
            w = static_cast<int>(w * s);
            h = static_cast<int>(h * s);
        }
        SDL_SetWindowSize(window_, w, h);
        (void)full;
    });
    return true;
}

void DesktopRunner::PollEvents() {
    Input::BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Input::SetKey(ToKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            Input::SetMousePosition(
                {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            Input::SetMousePosition(
                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            Input::SetMouseButton(e.button.button - 1, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Application::NotifyPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::NotifyPause(false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                Application::NotifyFocus(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                Application::NotifyFocus(false);
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                Screen::ReportSize(e.window.data1, e.window.data2);
            break;
        default:
            break;
        }
    }
}

int DesktopRunner::Run() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double total = 0;
    while (!Application::quitRequested()) {
        PollEvents();
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / static_cast<double>(freq);
        last = now;
        total += dt;
        loop_->Frame(dt);
        if (render_ && renderer_) {
            render_(renderer_);
            SDL_RenderPresent(renderer_);
        }
        if (options_.quitAfterSeconds > 0 && total >= options_.quitAfterSeconds)
            Application::Quit();
        // Pace to the target frame rate; the rest of the frame is given back to the system.
        const int fps = std::max(1, Application::targetFrameRate());
        const double budget = 1.0 / fps;
        const double spent =
            static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(freq);
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    loop_->Quit();
    return 0;
}

} // namespace engine
