#pragma once
// Keys and the pointer as seen during the current frame. Runners feed it; behaviours read it.
// Escape is the back key (the Android back button arrives as Escape too).
// A new frame ages the touches: lifted fingers are dropped, the others become Stationary.

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class KeyCode : std::uint16_t {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    Delete,
    Home,
    End,
    Tab,
    Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen. Positions are screen pixels, origin top left, like the mouse.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The fingers down this frame, and those lifted since the last one (Ended / Canceled).
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Text typed since the last frame (UTF-8).
    static const std::string& inputString();

    // Runner side: a new frame forgets the previous frame's down/up edges.
    static void BeginFrame();
    static void SetKey(KeyCode key, bool down);
    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool down);
    // A key held long enough to repeat: another down edge without an up.
    static void RepeatKey(KeyCode key);
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId, Vector2 position, bool canceled = false);
    static void AddInputString(std::string_view text);
    static void Reset();
};

} // namespace engine
