/*
 * Opens an SDL window, turns its events into Input, Application and Screen calls, and drives the
 * frame loop until a quit is requested. Open has to succeed first, since it makes the window and
 * either a renderer or a window surface to draw on. Each pass of Run polls events, runs one frame,
 * draws if needed, and then either sleeps to keep the frame rate or rests until something is due.
 * The time spent resting is carried over to the next frame call.
 */
#include "engine/backend/DesktopRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// Keys without a case become KeyCode::None and are still passed on to Input. The Android back
// button arrives as SDLK_AC_BACK and acts as Escape.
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
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_TAB:
        return KeyCode::Tab;
    default:
        return KeyCode::None;
    }
}

} // namespace

DesktopRunner::DesktopRunner(Options options) : options_(std::move(options)) {
    // The static state is reset before the loop is made, so the new loop does not start with a
    // quit request or keys left from an earlier run.
    Application::Reset();
    Input::Reset();
    loop_ = std::make_unique<FrameLoop>(options_.workerThreads);
}

DesktopRunner::~DesktopRunner() {
    // The world goes first: its teardown hooks may still draw or play.
    loop_.reset();
    // The mode handler captures this runner and uses window_, so it is taken away before the
    // window is destroyed.
    Screen::SetModeHandler(nullptr);
    Application::SetClipboardWriter(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

// On failure `error` holds the reason, and whatever was already created stays in its field for the
// destructor to release.
bool DesktopRunner::Open(std::string& error) {
#ifndef __ANDROID__
    // Without a display SDL would fall back to an invisible offscreen window and run for ever.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as no choice.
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
    // SDL can still settle on an invisible driver although a display variable is set; that is
    // accepted only when SDL_VIDEODRIVER was set.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!explicitDriver && (driver == "offscreen" || driver == "dummy")) {
        error = "no window system answered";
        return false;
    }
#endif
    const std::string& title =
        options_.title.empty() ? Application::identity().name : options_.title;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.windowWidth, options_.windowHeight,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    if (options_.windowSurface) {
        // The surface stays a plain framebuffer rather than a hidden GPU texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // A window is drawn either through its surface or through a renderer, not both, so
        // renderer_ stays null in this mode and Run presents with SDL_UpdateWindowSurface.
        if (!SDL_GetWindowSurface(window_)) {
            error = SDL_GetError();
            return false;
        }
    } else {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        // Software rendering is the fallback where no accelerated renderer can be made.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = SDL_GetError();
            return false;
        }
    }
    // The size reported here may differ from the window's own; a later mode change or window size
    // event replaces it.
    switch (options_.startResolution) {
    case Options::StartResolution::Window:
        Screen::ReportSize(options_.windowWidth, options_.windowHeight);
        break;
    case Options::StartResolution::UsableDisplay: {
        // Starts as the window's size, so there is something to report if the display query fails.
        SDL_Rect usable{0, 0, options_.windowWidth, options_.windowHeight};
        SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable);
        Screen::ReportSize(usable.w, usable.h);
        break;
    }
    case Options::StartResolution::Given:
        Screen::ReportSize(options_.givenWidth, options_.givenHeight);
        break;
    }
    // The copy into a std::string supplies the terminating zero that SDL needs and a string_view
    // does not promise.
    Application::SetClipboardWriter(
        [](std::string_view text) { return SDL_SetClipboardText(std::string(text).c_str()) == 0; });
    Screen::SetModeHandler([this](int w, int h, bool full) {
        // On the desktop a "full screen" phone mode stays a window, scaled down to fit the
        // display's usable area with its frame.
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) == 0) {
            int top = 0, left = 0, bottom = 0, right = 0;
            SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
            // One factor for both sides keeps the shape. A mode of 1000x2000 with 1920x1000 left
            // inside the frame gives min(1.92, 0.5) = 0.5, hence a window of 500x1000; a factor of
            // 1 or more changes nothing, so small modes are not enlarged.
            const float room = std::min(static_cast<float>(usable.w - left - right) / w,
                                        static_cast<float>(usable.h - top - bottom) / h);
            if (room > 0 && room < 1) {
                w = static_cast<int>(w * room);
                h = static_cast<int>(h * room);
            }
        }
        SDL_SetWindowSize(window_, w, h);
        // The window's size is the screen's from now on, as the next frame draws it.
        SDL_GetWindowSize(window_, &w, &h);
        Screen::ReportSize(w, h);
        (void)full;
    });
    return true;
}

// Drains SDL's queue, so everything that arrived since the last pass is in Input before the coming
// frame runs. BeginFrame has to come before the first event. The result tells whether there were
// events.
bool DesktopRunner::PollEvents() {
    Input::BeginFrame();
    bool any = false;
    int w = options_.windowWidth, h = options_.windowHeight;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        any = true;
        switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_KEYDOWN:
            // Held keys make SDL send further key-down events; these go in as repeats, so they do
            // not look like new presses.
            if (e.key.repeat)
                Input::RepeatKey(ToKey(e.key.keysym.sym));
            else
                Input::SetKey(ToKey(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP:
            Input::SetKey(ToKey(e.key.keysym.sym), false);
            break;
        case SDL_TEXTINPUT:
            Input::AddInputString(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches; letting them through would report one
            // finger twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break; // fingers come as touches
            Input::SetMousePosition(
                {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // The position is set before the button, so a click lands where it happened even
            // without a motion event before it.
            Input::SetMousePosition(
                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            // SDL counts buttons from 1, Input from 0: left is 0, middle 1, right 2.
            Input::SetMouseButton(e.button.button - 1, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = static_cast<int>(e.tfinger.fingerId);
            // Finger positions come as fractions of the window: (0.5, 0.25) in an 800x600 window
            // becomes (400, 150).
            const Vector2 p{e.tfinger.x * static_cast<float>(w),
                            e.tfinger.y * static_cast<float>(h)};
            if (e.type == SDL_FINGERDOWN)
                Input::TouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                Input::TouchMove(id, p);
            else
                Input::TouchUp(id, p);
            break;
        }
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
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                Screen::ReportSize(e.window.data1, e.window.data2);
                // The new size needs a fresh picture even when redraw_ sees no change.
                forceRedraw_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                forceRedraw_ = true;
            break;
        default:
            break;
        }
    }
    return any;
}

int DesktopRunner::Run() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    auto seconds = [freq](Uint64 ticks) {
        return static_cast<double>(ticks) / static_cast<double>(freq);
    };
    // A worker's result, posted to the main-thread queue, ends a rest.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1))
        loop_->SetWakeHandler([wakeEvent] {
            SDL_Event e{};
            e.type = wakeEvent;
            // SDL_PushEvent may be called from any thread. PollEvents ignores this event type; its
            // whole purpose is to end a wait.
            SDL_PushEvent(&e);
        });
    Uint64 last = SDL_GetPerformanceCounter();
    double total = 0, rested = 0;
    while (!Application::quitRequested()) {
        PollEvents();
        if (Application::isPaused() && !Application::runInBackground()) {
            // In the background and not meant to run there: no frames until we come back (an
            // event), and the time away does not count as one long frame.
            if (options_.quitAfterSeconds > 0)
                SDL_WaitEventTimeout(nullptr, 250);
            else
                SDL_WaitEvent(nullptr);
            last = SDL_GetPerformanceCounter();
            rested = 0;
            continue;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = seconds(now - last);
        last = now;
        total += dt;
        // dt covers the whole time since the previous frame, rest included; the second argument
        // tells how much of it was rest and is capped so that it cannot exceed dt.
        loop_->Frame(dt, std::min(rested, dt));
        rested = 0;
        ++framesRun_;
        // Without a redraw_ callback each frame is drawn. A forced redraw skips the question, so
        // redraw_ is not called then.
        const bool draw = forceRedraw_ || !redraw_ || redraw_();
        if (render_ && (renderer_ || options_.windowSurface) && draw) {
            render_(renderer_);
            if (renderer_)
                SDL_RenderPresent(renderer_);
            else
                SDL_UpdateWindowSurface(window_);
            ++framesPresented_;
            // Cleared only after an actual draw, so a request made while nothing can be drawn is
            // not lost.
            forceRedraw_ = false;
        }
        if (options_.quitAfterSeconds > 0 && total >= options_.quitAfterSeconds)
            Application::Quit();
        if (Application::quitRequested()) break;
        // Pace to the target frame rate; the rest of the frame is given back to the system.
        const int fps = std::max(1, Application::targetFrameRate());
        const double budget = 1.0 / fps;
        // At 60 frames a second the budget is 16.7 ms; a frame that took 5 ms leaves 11.7 ms. It
        // is negative when the frame overran, and then there is no delay.
        const double left = budget - seconds(SDL_GetPerformanceCounter() - now);
        // With rest_ off this is 0, which means plain pacing. With it on, an empty value means
        // that nothing is scheduled, so only an event or the planned end stops the wait.
        const std::optional<double> next = rest_ ? loop_->NextFrameIn() : 0.0;
        if (next && *next <= 0) {
            if (left > 0) SDL_Delay(static_cast<Uint32>(left * 1000.0));
            continue;
        }
        // Nothing moves: rest until an event (input, the window, a wake), the next due time or
        // the planned end; never sooner than the frame rate allows.
        double wait = next.value_or(-1);
        // A negative wait stands for "no limit" here, so the planned end replaces it rather than
        // being compared with it. The end still lies ahead, because reaching it would have left
        // the loop above.
        if (options_.quitAfterSeconds > 0) {
            const double end = options_.quitAfterSeconds - total;
            wait = wait < 0 ? end : std::min(wait, end);
        }
        // If the next thing is due in 2 ms but 11.7 ms of the frame are left, the timeout is 11.7
        // ms. An event can still cut it short.
        if (wait >= 0) wait = std::max(wait, left);
        const Uint64 before = SDL_GetPerformanceCounter();
        // Waiting with a null event leaves the event in the queue for the next PollEvents.
        // Rounding the timeout up to whole milliseconds avoids waking just before the due time and
        // turning a fraction into no wait at all.
        if (wait < 0)
            SDL_WaitEvent(nullptr);
        else if (wait > 0)
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000.0)));
        ++rests_;
        // What went beyond the frame's own length was rest.
        rested = std::max(0.0, seconds(SDL_GetPerformanceCounter() - before) - std::max(0.0, left));
    }
    // The handler goes before the loop quits, so results posted during shutdown no longer push
    // events.
    loop_->SetWakeHandler(nullptr);
    loop_->Quit();
    return 0;
}

} // namespace engine
