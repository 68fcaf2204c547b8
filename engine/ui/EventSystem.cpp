/*
 * Turns touches and mouse state into hover, press, drag and click callbacks on UI objects. Process
 * makes one sample per finger, or a single mouse sample when there are no touches, and Handle
 * applies each to the Pointer kept under its id. Handle raycasts once, updates the entered
 * objects, then runs the press, move and release stages. Handlers may destroy or disable objects,
 * so targets are held as Ref between frames and checked again at delivery.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTree.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

EventSystem*& Current() {
    static EventSystem* c = nullptr;
    return c;
}

// A component that is not a Behaviour has no enabled flag, so it counts as live until it is being
// destroyed.
bool Live(const Component* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !c->IsBeingDestroyed() && (!b || b->enabled());
}

// Climbs from o to the nearest active object with a live component of type I. Inactive objects are
// stepped over and do not end the climb.
template <class I>
GameObject* FindHandler(GameObject* o) {
    for (; o; o = o->parent()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (dynamic_cast<I*>(c.get()) && Live(c.get())) return o;
    }
    return nullptr;
}

template <class I, class F>
bool Execute(GameObject* o, F&& f) {
    if (!o || !o->activeInHierarchy() || o->IsBeingDestroyed()) return false;
    // Targets are gathered before the first call, because a handler may add or remove components
    // and upset a loop over components(). Each is checked again just before its turn, so one that
    // an earlier handler destroyed or disabled is skipped. The result says whether targets were
    // found, not whether they were called.
    std::vector<Ref<Component>> targets;
    for (const auto& c : o->components())
        if (dynamic_cast<I*>(c.get()) && Live(c.get())) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (Component* c = t.get(); c && Live(c)) f(*dynamic_cast<I*>(c));
    return !targets.empty();
}

// Delivery stops at the nearest object that handles I; its ancestors hear nothing. That object is
// returned so that Handle can remember it as the press target.
template <class I, class F>
GameObject* ExecuteBubbling(GameObject* o, F&& f) {
    GameObject* h = FindHandler<I>(o);
    if (h) Execute<I>(h, f);
    return h;
}

bool IsAncestorOrSelf(const GameObject* a, const GameObject* of) {
    for (; of; of = of->parent())
        if (of == a) return true;
    return false;
}

} // namespace

// Each system remembers the one that was current before it, so nested systems form a stack and
// should be destroyed in reverse order of creation.
EventSystem::EventSystem(World& world) : world_(world), previous_(Current()) {
    Current() = this;
}

EventSystem::~EventSystem() {
    if (Current() == this) Current() = previous_;
}

EventSystem* EventSystem::current() {
    return Current();
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<GameObject*> hits;
    UiTree::Walk(world_, [&](const UiNode& node) {
        if (!node.blocksRaycasts) return true;
        // An element cut away by a mask cannot be hit in its hidden part.
        if (node.clip && !node.clip->Contains(screen)) return true;
        for (const auto& c : node.object->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled() || !g->raycastTarget) continue;
            if (node.canvas->ToScreen(node.frame.World()).Contains(screen)) {
                hits.push_back(node.object);
                // One matching graphic is enough; without the break an object with two would be
                // listed twice.
                break;
            }
        }
        return true;
    });
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::anyPointerDown() const {
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [](const auto& e) { return e.second.down; });
}

// The new selection is stored before the callbacks run, so OnDeselect already sees it in
// currentSelected(), and a handler that selects the same object again returns at once.
void EventSystem::SetSelected(GameObject* object) {
    if (selected_.get() == object) return;
    GameObject* old = selected_.get();
    selected_ = object;
    if (old) Execute<ISelectHandler>(old, [](ISelectHandler& h) { h.OnDeselect(); });
    if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

EventSystem::ListenerId EventSystem::AddBackListener(std::function<void()> fn) {
    // Ids count up and are not reused, so removing a listener twice cannot hit a later one.
    back_.emplace_back(nextBack_, std::make_shared<std::function<void()>>(std::move(fn)));
    return nextBack_++;
}

void EventSystem::RemoveBackListener(ListenerId id) {
    std::erase_if(back_, [&](const auto& e) { return e.first == id; });
}

void EventSystem::SendBack() {
    // Working on a copy lets a listener add or remove listeners during the loop. One removed by an
    // earlier listener is still called this time round.
    auto listeners = back_; // shared, so a listener with state keeps it
    for (auto& [id, fn] : listeners) (*fn)();
}

// The event data holds raw pointers while Pointer holds Refs. Call this after changing a Ref and
// before delivering events, or handlers would read the previous targets.
void EventSystem::Sync(Pointer& p) {
    p.data.pointerEnter = p.enter.get();
    p.data.pointerPress = p.press.get();
    p.data.rawPointerPress = p.rawPress.get();
    p.data.pointerDrag = p.drag.get();
}

// Moving from button A to button B in the same panel exits A and enters B, and the panel hears
// nothing. With now null there is no common ancestor, so the whole old chain exits. Both chains
// run from the innermost object outwards.
void EventSystem::UpdateEnter(Pointer& p, GameObject* now) {
    GameObject* old = p.enter.get();
    if (old == now) return;
    // Exit from the old chain up to the first common ancestor, enter into the new one.
    GameObject* common = nullptr;
    for (GameObject* o = old; o && !common; o = o->parent())
        if (IsAncestorOrSelf(o, now)) common = o;
    p.enter = now;
    Sync(p);
    for (GameObject* o = old; o && o != common; o = o->parent())
        Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    std::vector<GameObject*> chain;
    for (GameObject* o = now; o && o != common; o = o->parent()) chain.push_back(o);
    for (GameObject* o : chain)
        Execute<IPointerEnterHandler>(o,
                                      [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::Handle(Pointer& p, const Sample& s) {
    p.data.pointerId = s.id;
    // Must come before the position is overwritten: going from (100, 50) to (104, 50) gives a
    // delta of (4, 0).
    p.data.delta = s.position - p.data.position;
    p.data.position = s.position;
    Sync(p);
    GameObject* hit = RaycastTop(s.position);

    if (s.pressed) {
        p.down = true;
        p.data.pressPosition = s.position;
        p.data.eligibleForClick = true;
        p.data.dragging = false;
        p.data.used = false;
        p.data.delta = {};
        UpdateEnter(p, hit);
        GameObject* pressed = ExecuteBubbling<IPointerDownHandler>(
            hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p.data); });
        // An element that handles clicks but not presses still becomes the press target; otherwise
        // the release would have nothing to compare with and it could not be clicked.
        if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
        // Pressing where nothing is selectable passes null and clears the selection, which is how
        // a tap elsewhere ends text editing.
        SetSelected(FindHandler<ISelectHandler>(hit));
        p.press = pressed;
        p.rawPress = hit;
        // Looked up apart from the press target, so a button inside a draggable list can take the
        // press while the list takes the drag.
        p.drag = FindHandler<IDragHandler>(hit);
        Sync(p);
        if (GameObject* d = p.drag.get())
            Execute<IInitializePotentialDragHandler>(d, [&](IInitializePotentialDragHandler& h) {
                h.OnInitializePotentialDrag(p.data);
            });
    } else if (p.down) {
        UpdateEnter(p, hit);
        GameObject* d = p.drag.get();
        const Vector2 moved = s.position - p.data.pressPosition;
        // With a threshold of 10, a move of (6, 8) has length 10 and starts the drag. If another
        // object holds the press, it gets its pointer-up now and is forgotten. In either case the
        // click is off for the rest of this press.
        if (d && !p.data.dragging && std::hypot(moved.x, moved.y) >= dragThreshold) {
            p.data.dragging = true;
            Execute<IBeginDragHandler>(d, [&](IBeginDragHandler& h) { h.OnBeginDrag(p.data); });
            if (GameObject* pr = p.press.get(); pr && pr != d) {
                Execute<IPointerUpHandler>(pr,
                                           [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
                p.press = nullptr;
            }
            p.data.eligibleForClick = false;
            Sync(p);
        }
        // The frame that starts the drag also delivers its movement here; a pointer held still
        // sends no OnDrag.
        if (d && p.data.dragging && (p.data.delta.x != 0 || p.data.delta.y != 0))
            Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(p.data); });
    } else if (s.id < 0) {
        UpdateEnter(p, hit); // the mouse hovers
    }

    // Not an else branch: a tap that begins and ends within one frame runs the press stage and
    // this one in the same call.
    if (s.released && p.down) {
        p.down = false;
        Sync(p);
        GameObject* pr = p.press.get();
        if (pr)
            Execute<IPointerUpHandler>(pr, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
        GameObject* clickable = FindHandler<IPointerClickHandler>(hit);
        // The release must land on the element that took the press, so sliding off a button before
        // letting go cancels the click.
        if (pr && pr == clickable && p.data.eligibleForClick)
            Execute<IPointerClickHandler>(
                pr, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
        if (GameObject* d = p.drag.get(); d && p.data.dragging)
            Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(p.data); });
        p.press = nullptr;
        p.rawPress = nullptr;
        p.drag = nullptr;
        p.data.dragging = false;
        if (s.id >= 0) UpdateEnter(p, nullptr); // a lifted finger leaves
        Sync(p);
    }
}

void EventSystem::Process() {
    if (Input::GetKeyDown(KeyCode::Escape)) SendBack();

    std::vector<Sample> samples;
    for (const Touch& t : Input::touches()) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        auto it = pointers_.find(t.fingerId);
        const bool wasDown = it != pointers_.end() && it->second.down;
        // A finger that came and went within one frame still presses and releases.
        samples.push_back({t.fingerId, t.position, !ended, !wasDown, ended});
    }
    if (samples.empty()) {
        const bool held = Input::GetMouseButton(0);
        auto it = pointers_.find(-1);
        const bool wasDown = it != pointers_.end() && it->second.down;
        const bool pressedEdge = Input::GetMouseButtonDown(0);
        const bool releasedEdge = Input::GetMouseButtonUp(0);
        // The edges catch a click shorter than a frame: held and wasDown are false, both edges are
        // true, so the sample presses and releases. The held state in turn catches a release whose
        // edge was missed.
        samples.push_back({-1, Input::mousePosition(), held,
                           (held && !wasDown) || (pressedEdge && !wasDown),
                           (!held && wasDown) || (releasedEdge && (wasDown || pressedEdge))});
    }
    for (const Sample& s : samples) {
        auto [it, fresh] = pointers_.try_emplace(s.id);
        // A new pointer starts at its sample's position; otherwise its first delta would be
        // measured from the default position.
        if (fresh) it->second.data.position = s.position;
        Handle(it->second, s);
    }
    // Fingers that vanished without an end are released where they were.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const bool present = std::any_of(samples.begin(), samples.end(),
                                         [&](const Sample& s) { return s.id == it->first; });
        // The mouse stays in the map while fingers are down, so a button let go meanwhile is still
        // released once the mouse is read again.
        if (!present && it->first >= 0) {
            if (it->second.down)
                Handle(it->second, {it->first, it->second.data.position, false, false, true});
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    // Drops fingers that ended this frame; they were in the samples, so the loop above kept them.
    std::erase_if(pointers_, [](const auto& e) {
        return e.first >= 0 && !e.second.down && !e.second.enter.get();
    });
}

} // namespace engine::ui
