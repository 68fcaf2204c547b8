/*
 * Each query climbs from the object to the root through one shared walk, combining the enabled
 * groups on the way; with no groups the result is opaque and taking input.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {
namespace {
// The callback returns false to stop early. A group that ignores its parents is still applied
// itself before the walk ends.
template <class F>
void Walk(const GameObject* o, F&& f) {
    for (; o; o = o->parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!f(*g) || g->ignoreParentGroups) return;
        }
}
} // namespace

float CanvasGroup::AlphaFor(const GameObject* object) {
    float a = 1;
    Walk(object, [&](CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::InteractableFor(const GameObject* object) {
    bool ok = true;
    // The assignment is also the return value, so the first group that is off settles the answer.
    Walk(object, [&](CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* object) {
    bool ok = true;
    Walk(object, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

} // namespace engine::ui
