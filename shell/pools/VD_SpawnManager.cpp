/*
 * Spawns and returns alike go through Pool(), which looks the shared pool up by name on each call
 * and keeps no pointer to it. The DespawnObject overloads all come down to ReturnToPool, which
 * ignores a null item and drops the request when there is no pool.
 */
#include "shell/pools/VD_SpawnManager.h"

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"

engine::ObjectPool* VD_SpawnManager::Pool() {
    engine::ObjectPool* pool = engine::ObjectPool::Get(PoolName);
    // The scene lacks its pool: say so once per use rather than crash the screen.
    if (!pool) engine::Log::Error("There is no object pool named " + std::string(PoolName));
    return pool;
}

void VD_SpawnManager::ReturnToPool(engine::GameObject* item, float delay) {
    if (!item) return;
    if (engine::ObjectPool* pool = Pool()) pool->Despawn(item, delay);
}

engine::GameObject* VD_SpawnManager::SpawnUnder(const engine::Prefab& prefab,
                                                engine::GameObject* parent) {
    engine::ObjectPool* pool = Pool();
    if (!pool) return nullptr;
    engine::GameObject* o = pool->Spawn(prefab, {}, parent);
    if (!o) return nullptr;
    // The zero position given to the pool need not be the parent's own origin, and a reused item
    // may carry an old scale, so both are set again in local terms. Rotation stays as the pool
    // left it.
    o->transform().localPosition = {};
    o->transform().localScale = engine::Vector3::One();
    return o;
}

engine::GameObject* VD_SpawnManager::SpawnAt(const engine::Prefab& prefab,
                                             engine::Vector3 position) {
    engine::ObjectPool* pool = Pool();
    return pool ? pool->Spawn(prefab, position) : nullptr;
}

void VD_SpawnManager::DespawnObject(engine::GameObject* item) {
    ReturnToPool(item);
}

void VD_SpawnManager::DespawnObject(engine::Component* item) {
    if (item) ReturnToPool(item->gameObject());
}

void VD_SpawnManager::DespawnObject(engine::GameObject* item, float delay) {
    ReturnToPool(item, delay);
}

void VD_SpawnManager::DespawnObject(engine::Component* item, float delay) {
    if (item) ReturnToPool(item->gameObject(), delay);
}
