/*
 * Keeps the tree of objects and the components on each. A parent owns its children and the world
 * owns the roots, so moving an object hands its unique_ptr from one list to the other, while
 * parent_ is a plain pointer back. Changes of activity, parent or components end in a world
 * refresh, which brings the behaviours' lifecycle up to date, and destruction is queued with the
 * world instead of done at once.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name, World* world) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components first, while the children they may point at still exist.
    while (!components_.empty()) components_.pop_back();
    while (!children_.empty()) children_.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // A parent's world wins over the current one, so a tree never spans two worlds.
    World* w = parent ? parent->world_ : World::Current();
    if (!w) {
        Log::Error("GameObject::Create without a world: " + name);
        return nullptr;
    }
    return w->CreateObject(std::move(name), parent);
}

void GameObject::Destroy(GameObject* object, float delay) {
    if (!object) return;
    // A delay of zero or less queues the object at once; otherwise the due moment is fixed now, so
    // a delay of 2 asked at time 5 is due at 7.
    if (delay > 0)
        object->world_->delayedDestroys_.push_back({object, Time::time() + delay});
    else
        object->world_->QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (component && component->owner_) component->owner_->world_->QueueDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    if (root != object)
        Log::Warning("DontDestroyOnLoad only works for root objects: " + object->name_);
    // The mark goes on the root even after the warning, so naming a child keeps its whole tree.
    root->persistent_ = true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshSubtree(this);
}

// Climbs from the object to its root, scaling by each ancestor and then adding its position. With
// local x 2 under a parent at 10 with scale 3, x is 10 + 2 * 3 = 16. The object's own scale plays
// no part.
Vector3 GameObject::WorldPosition() const {
    Vector3 p = transform_.localPosition;
    for (const GameObject* o = parent_; o; o = o->parent_)
        p = o->transform_.localPosition + p.Scale(o->transform_.localScale);
    return p;
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object would close a loop in which the tree owns
    // itself.
    for (GameObject* o = parent; o; o = o->parent_) {
        if (o == this) {
            Log::Error("SetParent would make " + name_ + " its own ancestor");
            return;
        }
    }
    if (pendingDestroy_ || (parent && parent->pendingDestroy_)) return;
    // Ownership is held here between the two lists; dropping it would delete the object. It joins
    // the end of the new list, and its local position stays, so its world position may change.
    std::unique_ptr<GameObject> self = world_->Detach(this);
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        world_->roots_.push_back(std::move(self));
    world_->RefreshSubtree(this);
}

size_t GameObject::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void GameObject::SetSiblingIndex(size_t index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    size_t from = SiblingIndex();
    // The index counts places after the removal. In A, B, C, moving A to 1 gives B, A, C, and
    // moving it to 9 is cut to 2 and gives B, C, A.
    index = std::min(index, list.size() - 1);
    auto owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        // Takes one name per turn: "a/b" looks for child a, then for b under it. Only the first
        // child of a given name is followed, so a later namesake holding b is not tried.
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& ch : cur->children_)
            if (ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and counts as not found.
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

// Searches depth first, so a match deep under the first child comes before a direct second child.
GameObject* GameObject::FindDescendant(std::string_view name) const {
    for (const auto& ch : children_) {
        if (ch->name_ == name) return ch.get();
        if (auto* found = ch->FindDescendant(name)) return found;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const GameObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
    return path;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner must be set before Refresh, because a behaviour without one does not count as
    // active.
    c->owner_ = this;
    components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        world_->Register(b);
        world_->Refresh(b);
    }
}

bool GameObject::SendMessage(MessageName handler, const Arg* arg, SendOptions options) {
    bool handled = false;
    bool wrongArgument = false;
    if (activeInHierarchy_ && !pendingDestroy_) {
        // Handlers may add or destroy components, so the targets are gathered first and checked
        // again before each call. One added during the send is not reached.
        std::vector<Ref<Behaviour>> targets;
        for (const auto& c : components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->pendingDestroy_)
                targets.push_back(b);
        for (auto& t : targets) {
            Behaviour* b = t.get();
            if (!b || b->pendingDestroy_) continue;
            switch (b->RunHandler(handler, arg)) {
            case HandlerResult::Handled:
                handled = true;
                break;
            case HandlerResult::WrongArgument:
                wrongArgument = true;
                break;
            case HandlerResult::Missing:
                break;
            }
        }
    }
    // Logged even when another behaviour handled the message. An inactive object runs no handler,
    // so it reports a missing receiver if one is required.
    if (wrongArgument)
        Log::Error("Handler " + handler.str() + " on " + name_ + " does not take that argument");
    if (!handled && options == SendOptions::RequireReceiver)
        Log::Error("SendMessage " + handler.str() + " has no receiver on " + name_);
    return handled;
}

} // namespace engine
