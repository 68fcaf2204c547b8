/*
 * Runs the timed parts of a pooled item's life; the spawn hook arrives as a delayed message, which
 * the handler registered in the constructor turns into the virtual call.
 */
#include "shell/pools/PoolObject.h"

#include "engine/core/GameObject.h"
#include "shell/input/AppMessages.h"
#include "shell/pools/VD_SpawnManager.h"

PoolObject::PoolObject() {
    Handle(AppMessages::OnSpawn, [this] { OnSpawn(); });
}

void PoolObject::DeSpawn() {
    StopAllSequences();
    VD_SpawnManager::ReturnToPool(gameObject());
}

void PoolObject::Spawn() {
    Invoke(AppMessages::OnSpawn, 0.05f);
}

void PoolObject::Spawn(float despawnTime) {
    StartSequence(DeSpawn(despawnTime));
}

engine::Sequence PoolObject::DeSpawn(float delay) {
    co_await engine::Wait(delay);
    // An item already inactive after the wait is left alone.
    if (gameObject()->activeInHierarchy()) VD_SpawnManager::ReturnToPool(gameObject());
}

engine::Sequence PoolObject::DeSpawnWithDelay(float delay) {
    return DeSpawn(delay);
}
