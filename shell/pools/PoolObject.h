#pragma once
// The base of pooled list items: hooks run when an item is spawned, every frame, and when it goes
// back to the shared pool "ObjectPool". Items keep their state between uses, so each item's
// initialisation sets everything it shows.

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

class PoolObject : public engine::Behaviour {
    ENGINE_COMPONENT(PoolObject)
public:
    PoolObject();

    void Start() override { Started(); }
    void Update() override { ObjectUpdate(); }

    virtual void Started() {}
    virtual void Initialise() {}
    virtual void ObjectUpdate() {}
    // Runs 0.05 s after Spawn().
    virtual void OnSpawn() {}
    // Stops the item's sequences (a pending delayed return among them) and returns it now.
    virtual void DeSpawn();
    virtual void DeSpawnWithScale(float newScale, float delay) {}
    virtual void Spawn();
    // Returns the item `despawnTime` seconds from now.
    virtual void Spawn(float despawnTime);
    // Waits `delay` seconds, then returns the item if it is still in use.
    virtual engine::Sequence DeSpawn(float delay);
    virtual engine::Sequence DeSpawnWithDelay(float delay);
};
