#pragma once
// Hands out the platform client's pooled items from the shared pool "ObjectPool" and takes
// pooled objects back. The templates are set by the scene.

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Singleton.h"
#include "engine/pool/Prefab.h"

#include <string_view>

namespace engine {
class ObjectPool;
}

class VD_SpawnManager : public engine::Behaviour {
    ENGINE_COMPONENT(VD_SpawnManager)
public:
    static constexpr std::string_view PoolName = "ObjectPool";

    static VD_SpawnManager* instance() {
        return engine::SceneSingleton<VD_SpawnManager>::instance();
    }

    // The cross-promotion item.
    engine::Prefab MoreGameItem;

    // The item's component of type Item (null when the template carries none).
    template <class Item>
    Item* SpawnMoreGameItem(engine::GameObject* parent) {
        return ComponentOf<Item>(SpawnUnder(MoreGameItem, parent));
    }

    void DespawnObject(engine::GameObject* item);
    void DespawnObject(engine::Component* item);
    // Returned `delay` seconds later, unless it was returned and handed out again meanwhile.
    void DespawnObject(engine::GameObject* item, float delay);
    void DespawnObject(engine::Component* item, float delay);

    // The shared pool, or null (logged) when the scene has none.
    static engine::ObjectPool* Pool();
    static void ReturnToPool(engine::GameObject* item, float delay = 0);

protected:
    // A list item: from the pool at the origin, then under `parent` at local (0, 0, 0), scale 1.
    engine::GameObject* SpawnUnder(const engine::Prefab& prefab, engine::GameObject* parent);
    // An object at a world position.
    engine::GameObject* SpawnAt(const engine::Prefab& prefab, engine::Vector3 position);

    template <class Item>
    static Item* ComponentOf(engine::GameObject* o) {
        return o ? o->GetComponent<Item>() : nullptr;
    }
};
