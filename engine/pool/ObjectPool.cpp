/*
 * Keeps object trees built from templates for reuse, so a spawn builds one only when no free
 * instance is left. Pools are found through a process-wide map that Awake fills and OnDestroy
 * clears. An instance moves between the spawned list and a free list keyed by template name; a
 * component on it holds that name and a count of its spawns. Despawn reads the name to choose the
 * free list, and Update compares the count so that a delayed despawn cannot hit a later spawn.
 */
#include "engine/pool/ObjectPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/pool/PoolMessages.h"

#include <algorithm>

namespace engine {
namespace {

// The transparent comparison lets Get look up a string_view without building a string.
std::map<std::string, Ref<ObjectPool>, std::less<>>& registry() {
    static std::map<std::string, Ref<ObjectPool>, std::less<>> pools;
    return pools;
}

// Where the pool stands by a prefab's name: each instance remembers its template.
struct PooledFrom : Component {
    ENGINE_COMPONENT(PooledFrom)
public:
    std::string prefab;
    // Raised by each Spawn, so the pair of object and number identifies one spawn.
    std::uint64_t use = 0;
};

std::uint64_t UseOf(GameObject* o) {
    auto* from = o->GetComponent<PooledFrom>();
    return from ? from->use : 0;
}

} // namespace

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    if (!prefab.valid()) {
        Log::Error("Instantiate of an empty template: " + prefab.name);
        return nullptr;
    }
    GameObject* o = prefab.build(parent);
    // An unnamed template leaves the object with the name its builder gave it.
    if (o && !prefab.name.empty()) o->SetName(prefab.name);
    return o;
}

ObjectPool* ObjectPool::Get(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second.get();
}

ObjectPool* ObjectPool::Create(std::string name) {
    GameObject* o = GameObject::Create(std::move(name));
    return o ? o->AddComponent<ObjectPool>() : nullptr;
}

void ObjectPool::Awake() {
    // The name is kept because the object may be renamed later, and OnDestroy must still find this
    // entry. A second pool of the same name takes the entry over.
    registeredName_ = gameObject()->name();
    registry()[registeredName_] = this;
}

void ObjectPool::OnDestroy() {
    auto& r = registry();
    auto it = r.find(registeredName_);
    // The entry may belong to a newer pool of the same name by now; that one stays.
    if (it != r.end() && it->second.get() == this) r.erase(it);
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Vector3 position, GameObject* parent) {
    GameObject* instance = nullptr;
    auto& list = free_[prefab.name];
    // The instance put back last is taken first. References whose object is gone or being
    // destroyed are thrown away on the way.
    while (!list.empty() && !instance) {
        instance = list.back().get();
        list.pop_back();
        if (instance && instance->IsBeingDestroyed()) instance = nullptr;
    }
    if (!instance) {
        instance = Instantiate(prefab, gameObject());
        if (!instance) return nullptr;
        instance->AddComponent<PooledFrom>()->prefab = prefab.name;
    }
    GameObject* target = parent ? parent : gameObject();
    instance->SetParent(target);
    // World position in, local position stored.
    Vector3 origin = target->WorldPosition();
    Vector3 scale = target->transform().localScale;
    for (GameObject* p = target->parent(); p; p = p->parent())
        scale = scale.Scale(p->transform().localScale);
    // The offset from the parent's origin is divided by the product of all scales up the tree:
    // with origin x 10 and scales 2 and 3, world x 22 is stored as 12 / 6 = 2. A zero scale leaves
    // the offset undivided.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    Vector3 local = position - origin;
    instance->transform().localPosition = {div(local.x, scale.x), div(local.y, scale.y),
                                           div(local.z, scale.z)};
    instance->transform().localEulerAngles = {};
    if (auto* from = instance->GetComponent<PooledFrom>()) ++from->use;
    // Listed before it is activated and messaged, so a handler that asks already finds it spawned.
    spawned_.push_back(instance);
    instance->SetActive(true);
    instance->SendMessage(engine::PoolMessages::OnSpawned);
    return instance;
}

void ObjectPool::Despawn(GameObject* instance) {
    if (!instance) return;
    auto it = std::find_if(spawned_.begin(), spawned_.end(),
                           [&](const Ref<GameObject>& r) { return r.get() == instance; });
    if (it == spawned_.end()) {
        Log::Warning("Despawn of an object the pool " + registeredName_ +
                     " did not spawn: " + instance->name());
        return;
    }
    // Removed before the message goes out: a handler that despawns the same object again gets the
    // warning, and the object cannot enter the free list twice.
    spawned_.erase(it);
    instance->SendMessage(engine::PoolMessages::OnDespawned);
    instance->SetActive(false);
    instance->SetParent(gameObject());
    auto* from = instance->GetComponent<PooledFrom>();
    free_[from ? from->prefab : instance->name()].push_back(instance);
}

void ObjectPool::Despawn(GameObject* instance, float delay) {
    if (delay <= 0) return Despawn(instance);
    if (!instance) return;
    delayed_.push_back({instance, Time::time() + delay, UseOf(instance)});
    WantFrames(true); // the despawn is due in game time
}

void ObjectPool::Update() {
    WantFrames(!delayed_.empty());
    if (delayed_.empty()) return;
    const double now = Time::time();
    // Due entries are moved out first, since Despawn runs handlers that may add to delayed_ while
    // it would be walked.
    std::vector<Delayed> due;
    std::erase_if(delayed_, [&](const Delayed& d) {
        if (!d.instance) return true;
        if (d.due > now + kTimeEpsilon) return false;
        due.push_back(d);
        return true;
    });
    // Checked again for each entry, as an earlier handler may have changed things. A despawn asked
    // for at use 1 does nothing once the object has been respawned as use 2.
    for (auto& d : due)
        if (GameObject* o = d.instance.get(); o && IsSpawned(o) && UseOf(o) == d.use) Despawn(o);
}

bool ObjectPool::IsSpawned(GameObject* instance) const {
    return std::any_of(spawned_.begin(), spawned_.end(),
                       [&](const Ref<GameObject>& r) { return r.get() == instance; });
}

size_t ObjectPool::FreeCount(std::string_view prefabName) const {
    auto it = free_.find(prefabName);
    if (it == free_.end()) return 0;
    // References to objects that are gone stay in the list until Spawn pops them, so they are left
    // out of the count.
    return std::count_if(it->second.begin(), it->second.end(),
                         [](const auto& r) { return r.get(); });
}

size_t ObjectPool::SpawnedCount() const {
    return std::count_if(spawned_.begin(), spawned_.end(), [](const auto& r) { return r.get(); });
}

} // namespace engine
