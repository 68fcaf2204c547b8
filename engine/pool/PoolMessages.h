#pragma once
// The handler names the object pool sends the objects it hands out and takes back.

#include "engine/core/MessageName.h"

namespace engine::PoolMessages {

// no argument: ObjectPool::Spawn, to the spawned object; handled by whatever the template holds.
inline constexpr MessageName OnSpawned{"OnSpawned"};
// no argument: ObjectPool::Despawn, to the object before it is put away.
inline constexpr MessageName OnDespawned{"OnDespawned"};

} // namespace engine::PoolMessages
