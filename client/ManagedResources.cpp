/*
 * Start passes the component's own game object to DontDestroyOnLoad.
 */
#include "client/ManagedResources.h"

#include "engine/core/GameObject.h"

void ManagedResources::Start() {
    engine::GameObject::DontDestroyOnLoad(gameObject());
}
