#pragma once
// Keys and the pointer as seen during the current frame. Runners feed it; behaviours read it.
// Escape is the back key (the Android back button arrives as Escape too).

#include "engine/core/Math.h"

#include <cstdint>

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
    Count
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

    // Runner side: a new frame forgets the previous frame's down/up edges.
    static void BeginFrame();
    static void SetKey(KeyCode key, bool down);
    static void SetMousePosition(Vector2 position);
    static void SetMouseButton(int button, bool down);
    static void Reset();
};

} // namespace engine
