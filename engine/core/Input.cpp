/*
 * Holds one frame's picture of keys, mouse buttons, touches and typed text in a single
 * function-local state that the setters write and the getters read. Held flags last until the
 * opposite event, while down and up flags are edges that BeginFrame wipes. So each frame must call
 * BeginFrame first, then feed events, then let readers look; feeding before BeginFrame would erase
 * the new edges. There is no locking, so feeding and reading need to share a thread.
 */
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
    std::vector<Touch> touches;
    std::string typed;
};
State& state() {
    static State s;
    return s;
}
// Out-of-range codes fall back to slot 0, which the setters refuse to write, so reading them gives
// false.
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

int Input::touchCount() {
    return static_cast<int>(state().touches.size());
}
Touch Input::GetTouch(int index) {
    const auto& t = state().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)]
                                                            : Touch{};
}
const std::vector<Touch>& Input::touches() {
    return state().touches;
}
const std::string& Input::inputString() {
    return state().typed;
}

void Input::BeginFrame() {
    State& s = state();
    // Lifted touches go before the loop below can relabel them; they stayed readable for the frame
    // in which they ended.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.typed.clear();
    s.down.fill(false);
    s.up.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
}

void Input::SetKey(KeyCode key, bool down) {
    State& s = state();
    size_t i = Index(key);
    // An unchanged state makes no edge. A press and release within one frame leaves held false
    // with both down and up true.
    if (i == 0 || s.held[i] == down) return;
    s.held[i] = down;
    (down ? s.down : s.up)[i] = true;
}

void Input::RepeatKey(KeyCode key) {
    State& s = state();
    const size_t i = Index(key);
    if (i == 0) return;
    s.held[i] = true;
    s.down[i] = true;
}

namespace {
// Skips lifted touches, so a finger id reused within the same frame starts a new entry beside the
// ended one.
Touch* FindTouch(int id) {
    for (Touch& t : state().touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}
} // namespace

void Input::TouchDown(int id, Vector2 p) {
    if (FindTouch(id)) {
        TouchMove(id, p);
        return;
    }
    state().touches.push_back({id, p, {}, TouchPhase::Began});
}

void Input::TouchMove(int id, Vector2 p) {
    Touch* t = FindTouch(id);
    if (!t) return;
    // Deltas add up over a frame's events: x going 10 to 13 to 18 gives 8, not 5.
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    // Began outlasts moves in its first frame, so readers can't miss the touch's start.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::TouchUp(int id, Vector2 p, bool canceled) {
    Touch* t = FindTouch(id);
    if (!t) return;
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

void Input::AddInputString(std::string_view text) {
    state().typed += text;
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
