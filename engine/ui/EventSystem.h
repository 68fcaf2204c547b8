#pragma once
// Turns the mouse and the fingers into pointer events for UI components: enter / exit, down,
// up, click, drag begin / drag / drag end, delivered to the topmost element under the pointer
// that takes them (bubbling up to its ancestors). Each finger is tracked by its id; the mouse
// is pointer -1 and is ignored while fingers are down. Also: the back key (Escape on the
// desktop, Back on Android) as an event, and a query for every UI object under a point.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class World;
class GameObject;
} // namespace engine

namespace engine::ui {

class EventSystem {
public:
    explicit EventSystem(World& world);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the running UI, or null.
    static EventSystem* current();

    // Pixels a pointer must move before a press becomes a drag.
    float dragThreshold = 10;

    // Reads this frame's input and delivers the events; once a frame, before Update.
    void Process();

    // Every UI object under a screen point whose element catches touches, topmost first.
    std::vector<GameObject*> RaycastAll(Vector2 screen) const;
    GameObject* RaycastTop(Vector2 screen) const;
    bool IsPointerOverUI(Vector2 screen) const { return RaycastTop(screen) != nullptr; }

    // Whether the mouse button or a finger is down on the screen.
    bool anyPointerDown() const;

    GameObject* currentSelected() const { return selected_.get(); }
    void SetSelected(GameObject* object);

    using ListenerId = int;
    ListenerId AddBackListener(std::function<void()> fn);
    void RemoveBackListener(ListenerId id);

    // Tells every back listener, in the order they were added (the back key does this).
    void SendBack();

private:
    struct Pointer {
        PointerEventData data;
        bool down = false;
        Ref<GameObject> enter, press, rawPress, drag;
    };
    struct Sample {
        int id;
        Vector2 position;
        bool held;
        bool pressed;
        bool released;
    };
    void Handle(Pointer& p, const Sample& s);
    void UpdateEnter(Pointer& p, GameObject* now);
    void Sync(Pointer& p);

    World& world_;
    EventSystem* previous_ = nullptr;
    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_;
    std::vector<std::pair<ListenerId, std::shared_ptr<std::function<void()>>>> back_;
    ListenerId nextBack_ = 1;
};

} // namespace engine::ui
