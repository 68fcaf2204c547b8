/*
 * Keeps one process-wide display record that the getters read and the setters overwrite. A
 * requested mode is recorded first and then passed to the handler, if a runner has set one.
 */
#include "engine/core/Screen.h"

namespace engine {
namespace {
struct State {
    int width = 720, height = 1280;
    bool fullScreen = false;
    int quality = 0;
    std::function<void(int, int, bool)> apply;
};
State& state() {
    static State s;
    return s;
}
} // namespace

int Screen::width() {
    return state().width;
}
int Screen::height() {
    return state().height;
}
bool Screen::fullScreen() {
    return state().fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    State& s = state();
    s.width = width;
    s.height = height;
    s.fullScreen = fullScreen;
    if (s.apply) s.apply(width, height, fullScreen);
}

void Screen::SetFullScreen(bool fullScreen) {
    SetResolution(width(), height(), fullScreen);
}

int Screen::qualityLevel() {
    return state().quality;
}
void Screen::SetQualityLevel(int level, bool) {
    state().quality = level;
}

// Records the size without calling the handler, so a runner can report its window's size without
// being told to apply it again.
void Screen::ReportSize(int width, int height) {
    state().width = width;
    state().height = height;
}

void Screen::SetModeHandler(std::function<void(int, int, bool)> apply) {
    state().apply = std::move(apply);
}

// Replaces the whole record, which also turns full screen off, sets quality to 0 and drops the
// handler.
void Screen::Reset(int width, int height) {
    state() = State{width, height, false, 0, {}};
}

} // namespace engine
