#pragma once
// A finger's tap at the centre of an object on screen, as the tests of whole scenes give it.

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Automation.h"

#include <gtest/gtest.h>

namespace testing_support {

// Press at the centre of `o`, one frame, release, one frame; `frame` runs the program's frame.
template <class Frame>
void TapCentre(const engine::GameObject* o, Frame&& frame) {
    ASSERT_TRUE(o && o->activeInHierarchy()) << (o ? o->Path() : "nothing") << " is not shown";
    auto p = engine::ui::Automation::ScreenCentre(o);
    ASSERT_TRUE(p) << o->Path();
    engine::Input::SetMousePosition(*p);
    engine::Input::SetMouseButton(0, true);
    frame();
    engine::Input::SetMouseButton(0, false);
    frame();
}

} // namespace testing_support
