#pragma once
// An object in the scene tree: a name, a tag, an active flag, a transform, components, children.

#include "engine/core/Arg.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

enum class SendOptions { DontRequireReceiver, RequireReceiver };

class GameObject : public Object {
public:
    // Creates an active object in the current world, under `parent` or as a root.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Asks for the object (or component) to be destroyed at the frame's safe point, or later.
    static void Destroy(GameObject* object, float delay = 0);
    static void Destroy(Component* component);
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsBeingDestroyed() const { return pendingDestroy_; }
    bool persistent() const { return persistent_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    // Position in the root's space: parents' positions and scales applied (no rotation).
    Vector3 WorldPosition() const;

    GameObject* parent() const { return parent_; }
    // Moves the object under `parent` (or to the roots when null), keeping its local transform.
    void SetParent(GameObject* parent);
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return children_.at(index).get(); }
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    // A descendant by a "/"-separated path of names ("Panel/Title"); inactive ones included.
    GameObject* Find(std::string_view path) const;
    // The first descendant (depth first) with this name.
    GameObject* FindDescendant(std::string_view name) const;
    // The path of names from the root ("Canvas/Panel/Title").
    std::string Path() const;

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->pendingDestroy_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the named handler on every behaviour of this object. Returns whether one ran.
    // Nothing is delivered to an inactive or dying object.
    bool SendMessage(MessageName handler, const Arg* arg = nullptr,
                     SendOptions options = SendOptions::DontRequireReceiver);
    bool SendMessage(MessageName handler, const Arg& arg,
                     SendOptions options = SendOptions::DontRequireReceiver) {
        return SendMessage(handler, &arg, options);
    }

private:
    friend class World;
    explicit GameObject(std::string name, World* world);
    void Attach(std::unique_ptr<Component> component);
    void RefreshHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (const auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
