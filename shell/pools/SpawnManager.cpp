/*
 * Places one-shot sound objects and particle effects at a world position through the base class's
 * SpawnAt. Both effect calls meet in SpawnEffect, which also arranges the timed return to the
 * pool; a sound object is given no return time here.
 */
#include "shell/pools/SpawnManager.h"

#include "shell/pools/PoolObject.h"

engine::GameObject* SpawnManager::SpawnAudioClipObj(engine::Vector3 position) {
    return SpawnAt(AudioClipObj, position);
}

engine::GameObject* SpawnManager::SpawnParticlesCorrect(engine::Vector3 position,
                                                        float despawnTime) {
    return SpawnEffect(ParticlesCorrect, position, despawnTime);
}

engine::GameObject* SpawnManager::SpawnParticlesWrong(engine::Vector3 position, float despawnTime) {
    return SpawnEffect(ParticlesWrong, position, despawnTime);
}

engine::GameObject* SpawnManager::SpawnEffect(const engine::Prefab& prefab,
                                              engine::Vector3 position, float despawnTime) {
    engine::GameObject* o = SpawnAt(prefab, position);
    // Null when the scene has no pool or the pool gave nothing, and callers get that null passed
    // on.
    if (!o) return nullptr;
    // The effect returns itself; a template without a pooled item still goes back on time.
    if (auto* item = o->GetComponent<PoolObject>())
        item->Spawn(despawnTime);
    else
        ReturnToPool(o, despawnTime);
    return o;
}
