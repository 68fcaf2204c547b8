#pragma once
// Makes sure the one persistent resources object exists: every scene that can be the first to
// run carries a manager, and only the first one to wake makes the object from its template.

#include "engine/core/Behaviour.h"
#include "engine/pool/Prefab.h"

#include <string_view>

class VD_ResourcesManager : public engine::Behaviour {
    ENGINE_COMPONENT(VD_ResourcesManager)
public:
    static constexpr std::string_view ObjectName = "MyManagedResources";
    static constexpr std::string_view CloneName = "MyManagedResources(Clone)";

    // The template of the persistent resources object.
    engine::Prefab ManageResources;

    // The scene's manager, found on first use and kept; none (with a warning) when absent.
    static VD_ResourcesManager* instance();

    void Awake() override;
    void OnApplicationPause(bool paused) override;
};
