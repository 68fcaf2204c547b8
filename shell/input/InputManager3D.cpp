/*
 * Follows the first finger through a 3D scene and reports it in two ways: as messages to the
 * object under it and as global events. Each frame casts a ray, settles which object is held in
 * lastTouchedObj, and only then acts on the touch phase. A touch's first frame can therefore send
 * the hold before the click, and its last one the hold before the exit.
 */
#include "shell/input/InputManager3D.h"

#include "engine/core/Arg.h"
#include "engine/core/Input.h"
#include "engine/core/Messenger.h"
#include "engine/core/World.h"
#include "engine/ui/Physics.h"
#include "shell/input/AppEvents.h"
#include "shell/input/AppMessages.h"
#include "shell/input/TouchInfo3D.h"

#include <optional>

using engine::Input;
using engine::TouchPhase;
using engine::ui::Physics;

namespace {

// Searches depth first and tests the object itself before its children, so a tagged parent wins
// over a tagged descendant.
engine::GameObject* FindTagged(engine::GameObject* object, std::string_view tag) {
    if (object->CompareTag(tag)) return object;
    for (const auto& child : object->children())
        if (engine::GameObject* found = FindTagged(child.get(), tag)) return found;
    return nullptr;
}

engine::GameObject* FindWithTag(std::string_view tag) {
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    for (const auto& root : world->roots())
        if (engine::GameObject* found = FindTagged(root.get(), tag)) return found;
    return nullptr;
}

} // namespace

void InputManager3D::Start() {
    if (engine::GameObject* ui = FindWithTag("Camera_UI"))
        cam2D = ui->GetComponent<engine::ui::Camera>();
    // The mask is copied once, so a later change to the camera's own mask does not reach the
    // raycasts.
    if (cam) layerBitMask = cam->cullingMask;
}

void InputManager3D::Update() {
    if (Input::touchCount() == 0 || !cam) return;
    const engine::Touch touch = Input::GetTouch(0);
    const engine::ui::Ray ray = cam->ScreenPointToRay(touch.position);
    const engine::Vector2 pointer = Input::mousePosition();
    curTouchPos_ = cam->ScreenToWorldPoint({pointer.x, pointer.y, 0});

    std::optional<engine::ui::RaycastHit> hit =
        Physics::Raycast(ray, cam->farClipPlane, layerBitMask);
    if (hit && hit->object) {
        const engine::Arg arg = TouchInfo3D{{}, curTouchPos_, touch.fingerId};
        hit->object->SendMessage(AppMessages::HoldOnObject3D, arg);
        lastTouchedObj = hit->object;
    } else if (lastTouchedObj) {
        // The field is emptied before the message goes out, so a handler that reads lastTouchedObj
        // finds nothing held; the local Ref keeps the target.
        engine::Ref<engine::GameObject> left = lastTouchedObj;
        lastTouchedObj = nullptr;
        left->SendMessage(AppMessages::ExitOnObject3D);
    }

    switch (touch.phase) {
    case TouchPhase::Began: {
        // The hold above may have moved things: cast again for the click.
        hit = Physics::Raycast(ray, cam->farClipPlane, layerBitMask);
        // The position is taken again from the touch, replacing the pointer-based one above, and
        // the event gets it with z set to 0.
        curTouchPos_ = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
        const TouchInfo3D info{{}, {curTouchPos_.x, curTouchPos_.y, 0}, touch.fingerId};
        if (hit && hit->object)
            hit->object->SendMessage(AppMessages::ClickedOnObject3D, engine::Arg(info));
        engine::Messenger::Invoke<TouchInfo3D>(AppEvents::ClickedOnScreen3D, info);
        break;
    }
    case TouchPhase::Moved:
        engine::Messenger::Invoke<engine::Vector2>(AppEvents::MovedOnArea3D, touch.deltaPosition);
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: {
        // A cancelled touch is reported under index 0: finger 2 gives 2 when it ends but 0 when it
        // is cancelled.
        const int32_t index = touch.phase == TouchPhase::Ended ? touch.fingerId : 0;
        const TouchInfo3D info{
            {}, cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}), index};
        engine::Messenger::Invoke<TouchInfo3D>(AppEvents::CancelledOnScreen3D, info);
        if (lastTouchedObj) {
            engine::Ref<engine::GameObject> left = lastTouchedObj;
            lastTouchedObj = nullptr;
            left->SendMessage(AppMessages::ExitOnObject3D);
        }
        break;
    }
    case TouchPhase::Stationary:
        break;
    }
}
