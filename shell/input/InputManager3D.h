#pragma once
// The 3D touch reader: the first finger is cast into the scene through `cam`; the collider under
// it is asked for "HoldOnObject3D" each frame, "ClickedOnObject3D" at the touch start and
// "ExitOnObject3D" when the finger leaves it or lifts; the touch itself goes out as
// "ClickedOnScreen3D", "MovedOnArea3D" and "CancelledOnScreen3D". Mouse input is not read.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Camera.h"

#include <cstdint>

class InputManager3D : public engine::Behaviour {
    ENGINE_COMPONENT(InputManager3D)
public:
    static InputManager3D* instance() { return engine::SceneSingleton<InputManager3D>::instance(); }

    engine::Ref<engine::ui::Camera> cam;
    // The camera of the object tagged "Camera_UI", found at start.
    engine::Ref<engine::ui::Camera> cam2D;
    // The culling mask of `cam`, read at start; 1 without a camera.
    std::uint32_t layerBitMask = 1;
    // The object held under the finger, or none.
    engine::Ref<engine::GameObject> lastTouchedObj;

    engine::Vector3 curTouchPos() const { return curTouchPos_; }

    void Start() override;
    void Update() override;

private:
    engine::Vector3 curTouchPos_;
};
