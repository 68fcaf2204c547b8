#pragma once
// The screen-touch reader: each frame it turns the fingers' starts into "ClickedOnScreen" (and
// "ClickOnEmptyArea" when no object tagged "UI" is under the finger) and their ends or cancels
// into "CancelledOnScreen", each with a fresh TouchInfo. Mouse input is not read.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Camera.h"

#include <cstdint>

class InputManager : public engine::Behaviour {
    ENGINE_COMPONENT(InputManager)
public:
    static InputManager* instance() { return engine::SceneSingleton<InputManager>::instance(); }

    // Turns the screen point of a lifted finger into a world point.
    engine::Ref<engine::ui::Camera> cam3D;

    engine::Vector3 curTouchPos() const { return curTouchPos_; }

    void Start() override;
    void Update() override;

private:
    engine::Vector3 ToWorld(engine::Vector2 screen) const;
    engine::Vector3 curTouchPos_;
    std::uint32_t layerMask_ = 1;
};
