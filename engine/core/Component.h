#pragma once
// A part attached to a GameObject. Behaviours (Behaviour.h) add the lifecycle; plain components
// hold data.

#include "engine/core/Object.h"

#include <string_view>

// Gives a component class its type name, used by look-ups, warnings and tree dumps.
#define ENGINE_COMPONENT(ClassName)                                                                \
public:                                                                                            \
    static constexpr std::string_view StaticTypeName = #ClassName;                                 \
    std::string_view TypeName() const override {                                                   \
        return StaticTypeName;                                                                     \
    }                                                                                              \
                                                                                                   \
private:

namespace engine {

class GameObject;
struct Transform;

class Component : public Object {
public:
    static constexpr std::string_view StaticTypeName = "Component";
    virtual std::string_view TypeName() const { return StaticTypeName; }

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    // True once Destroy has been asked for this component or its object.
    bool IsBeingDestroyed() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool pendingDestroy_ = false;
};

} // namespace engine
