#pragma once
// A named pool of template instances. Spawning hands out a free instance (building one when none
// is free), activates it under the given parent and sends it "OnSpawned"; despawning sends
// "OnDespawned", deactivates it and keeps it under the pool's object for reuse.

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/pool/Prefab.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ObjectPool : public Behaviour {
    ENGINE_COMPONENT(ObjectPool)
public:
    // The pool whose object bears this name, or null.
    static ObjectPool* Get(std::string_view name);
    // Makes a root object named `name` carrying a pool.
    static ObjectPool* Create(std::string name);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Spawns at a world position; the instance's parent is `parent`, or the pool's object.
    GameObject* Spawn(const Prefab& prefab, Vector3 position = {}, GameObject* parent = nullptr);
    void Despawn(GameObject* instance);
    // Returns the instance after `delay` game seconds, if it is still spawned then.
    void Despawn(GameObject* instance, float delay);
    bool IsSpawned(GameObject* instance) const;
    size_t FreeCount(std::string_view prefabName) const;
    size_t SpawnedCount() const;

private:
    struct Delayed {
        Ref<GameObject> instance;
        double due;
        std::uint64_t use; // the spawn it was asked for; a later spawn is left alone
    };
    std::string registeredName_;
    std::map<std::string, std::vector<Ref<GameObject>>, std::less<>> free_;
    std::vector<Ref<GameObject>> spawned_;
    std::vector<Delayed> delayed_;
};

} // namespace engine
