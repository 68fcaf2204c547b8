#pragma once
// The device back key: Escape on the desktop; Android's back button arrives as Escape too.

#include "engine/core/Input.h"

class BackKey {
public:
    // The key went down in this frame.
    static bool Pressed() { return engine::Input::GetKeyDown(engine::KeyCode::Escape); }
};
