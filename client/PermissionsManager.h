#pragma once
// The app-wide reaction to permission replies: when a permission was refused for good, offer
// to open the app's page in the system settings.

#include "client/AndroidPermissionRequestResult.h"
#include "client/VD_Event.h"
#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

class PermissionsManager : public engine::Behaviour {
    ENGINE_COMPONENT(PermissionsManager)
public:
    static constexpr int SettingsCode = 7;

    static PermissionsManager* instance();

    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;

    void OnPermissionReply(const std::vector<AndroidPermissionRequestResult>& results);
    void onMessageBoxOKClicked(int returnedCode);

    // "Results for premission request:" and a line per result.
    static std::string Describe(const std::vector<AndroidPermissionRequestResult>& results);

private:
    VD_Event<const std::vector<AndroidPermissionRequestResult>&>::Id subscription_ = 0;
};
