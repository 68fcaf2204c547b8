/*
 * Instantiates the template on wake unless the world already holds an object under either name,
 * and gives the new object the clone name, by which managers that wake later find it.
 */
#include "client/VD_ResourcesManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/World.h"

VD_ResourcesManager* VD_ResourcesManager::instance() {
    return engine::SceneSingleton<VD_ResourcesManager>::instance();
}

void VD_ResourcesManager::Awake() {
    engine::World* world = engine::World::Current();
    if (!world || world->Find(CloneName) || world->Find(ObjectName)) return;
    if (engine::GameObject* made = engine::Instantiate(ManageResources))
        made->SetName(std::string(CloneName));
}

void VD_ResourcesManager::OnApplicationPause(bool paused) {
    engine::Log::Info(std::string("Paused : ") + (paused ? "True" : "False"));
}
