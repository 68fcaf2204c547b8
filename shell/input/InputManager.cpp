#include "shell/input/InputManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/ui/EventSystem.h"
#include "shell/input/AppEvents.h"
#include "shell/input/TouchInfo.h"

using engine::Input;
using engine::TouchPhase;

void InputManager::Start() {
    // Kept for layer-aware readers; the touch steps below do not use it.
    if (cam3D) layerMask_ = cam3D->cullingMask;
}

engine::Vector3 InputManager::ToWorld(engine::Vector2 screen) const {
    const engine::ui::Camera* cam = cam3D.get();
    if (!cam) cam = engine::ui::Camera::main();
    // Without any camera the screen point is the best position there is.
    if (!cam) return {screen.x, screen.y, 0};
    return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

void InputManager::Update() {
    if (Input::touchCount() == 0) return;
    // A copy: a listener may feed the input while we walk it.
    const std::vector<engine::Touch> touches = Input::touches();
    for (const engine::Touch& touch : touches) {
        switch (touch.phase) {
        case TouchPhase::Began: {
            std::vector<engine::GameObject*> under;
            if (auto* events = engine::ui::EventSystem::current())
                under = events->RaycastAll(touch.position);
            const TouchInfo info{{}, {touch.position.x, touch.position.y, 0}, touch.fingerId};
            engine::Messenger::Invoke<TouchInfo>(AppEvents::ClickedOnScreen, info);
            for (engine::GameObject* object : under)
                if (object && object->CompareTag("UI")) return; // a UI touch ends this frame
            engine::Messenger::Invoke<TouchInfo>(AppEvents::ClickOnEmptyArea, info);
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            const int32_t index = touch.phase == TouchPhase::Ended ? touch.fingerId : 0;
            const TouchInfo info{{}, ToWorld(touch.position), index};
            engine::Messenger::Invoke<TouchInfo>(AppEvents::CancelledOnScreen, info);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            break;
        }
    }
}
