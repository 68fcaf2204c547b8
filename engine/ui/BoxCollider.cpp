/*
 * Turns a local centre and size into a world-space box by multiplying the scales up the parent
 * chain.
 */
#include "engine/ui/BoxCollider.h"

#include "engine/core/GameObject.h"

#include <cmath>

namespace engine::ui {

Bounds BoxCollider::bounds() const {
    // The accumulated scale of the object and its parents.
    Vector3 scale = Vector3::One();
    for (const GameObject* o = gameObject(); o; o = o->parent())
        scale = scale.Scale(o->transform().localScale);
    const Vector3 c = gameObject()->WorldPosition() + center.Scale(scale);
    // The absolute value keeps min below max under a mirroring scale: size 2 at scale -3 gives a
    // half extent of 3.
    const Vector3 half{std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2,
                       std::abs(size.z * scale.z) / 2};
    return {c - half, c + half};
}

} // namespace engine::ui
