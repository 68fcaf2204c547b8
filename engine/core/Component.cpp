/*
 * Answers through the owning object; transform() needs an owner, while IsBeingDestroyed() also
 * works without one.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::IsBeingDestroyed() const {
    return pendingDestroy_ || (owner_ && owner_->IsBeingDestroyed());
}

} // namespace engine
