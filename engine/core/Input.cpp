#include "engine/core/Input.h"

#include <array>

namespace engine {
namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
constexpr int kButtons = 3;
struct State {
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<bool, kButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mouse;
};
State& state() {
    static State s;
    return s;
}
size_t Index(KeyCode k) {
    return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0;
}
bool ValidButton(int b) {
    return b >= 0 && b < kButtons;
}
} // namespace

bool Input::GetKey(KeyCode key) {
    return state().held[Index(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return state().down[Index(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return state().up[Index(key)];
}
Vector2 Input::mousePosition() {
    return state().mouse;
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && state().mouseHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && state().mouseDown[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && state().mouseUp[b];
}

void Input::BeginFrame() {
    State& s = state();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
}

void Input::SetKey(KeyCode key, bool down) {
    State& s = state();
    size_t i = Index(key);
    if (i == 0 || s.held[i] == down) return;
    s.held[i] = down;
    (down ? s.down : s.up)[i] = true;
}

void Input::SetMousePosition(Vector2 position) {
    state().mouse = position;
}

void Input::SetMouseButton(int b, bool down) {
    if (!ValidButton(b)) return;
    State& s = state();
    if (s.mouseHeld[b] == down) return;
    s.mouseHeld[b] = down;
    (down ? s.mouseDown : s.mouseUp)[b] = true;
}

void Input::Reset() {
    state() = State{};
}

} // namespace engine
