#pragma once
// Alpha and input state for a whole subtree: alpha multiplies into every element below;
// interactable off disables every control below; blocksRaycasts off lets touches pass through.

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class CanvasGroup : public Behaviour {
    ENGINE_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the groups above from applying here.
    bool ignoreParentGroups = false;

    // The alpha, interactable and blocking state that apply to `object` from all its groups.
    static float AlphaFor(const GameObject* object);
    static bool InteractableFor(const GameObject* object);
    static bool BlocksRaycastsFor(const GameObject* object);
};

} // namespace engine::ui
