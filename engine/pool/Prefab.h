#pragma once
// A template object: a named builder that makes a fresh object tree and fills its components.

#include "engine/core/GameObject.h"

#include <functional>
#include <string>

namespace engine {

struct Prefab {
    std::string name;
    std::function<GameObject*(GameObject* parent)> build;

    bool valid() const { return static_cast<bool>(build); }
};

// Builds the template under `parent`; the new object is named after the template.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

} // namespace engine
