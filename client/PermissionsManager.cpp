/*
 * Logs the replies to Android permission requests and, when the user can no longer be asked,
 * offers to open the app's settings. Replies arrive through an event subscription held while the
 * component is enabled. The box's OK comes back later as a message, and SettingsCode links the
 * two.
 */
#include "client/PermissionsManager.h"

#include "client/ClientMessages.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "engine/core/Singleton.h"

PermissionsManager* PermissionsManager::instance() {
    return engine::SceneSingleton<PermissionsManager>::instance();
}

void PermissionsManager::Awake() {
    Handle<int>(ClientMessages::onMessageBoxOKClicked,
                [this](int code) { onMessageBoxOKClicked(code); });
}

void PermissionsManager::OnEnable() {
    engine::Ref<PermissionsManager> self(this);
    subscription_ = VD_Events::OnAndroidPermissionCallback.Add(
        [self](const std::vector<AndroidPermissionRequestResult>& results) {
            // Looks the component up through the Ref on each reply and drops the reply when it is
            // gone.
            if (PermissionsManager* m = self.get()) m->OnPermissionReply(results);
        });
}

void PermissionsManager::OnDisable() {
    // Without this, each new OnEnable would add another subscriber.
    VD_Events::OnAndroidPermissionCallback.Remove(subscription_);
    subscription_ = 0;
}

std::string
PermissionsManager::Describe(const std::vector<AndroidPermissionRequestResult>& results) {
    std::string text = "Results for premission request:";
    for (const auto& r : results) {
        std::string status = r.RawStatus == 0    ? "PERMISSION_GRANTED"
                             : r.RawStatus == -1 ? "PERMISSION_DENIED"
                                                 : std::to_string(r.RawStatus);
        text += "\nPermission: " + r.Permission + ", Result: " + status + " (" +
                std::to_string(r.RawStatus) + ")" +
                ", CanNotAskAgain: " + (r.NeverAskAgain ? "True" : "False");
    }
    return text;
}

void PermissionsManager::OnPermissionReply(
    const std::vector<AndroidPermissionRequestResult>& results) {
    VD_Config::Log(Describe(results));
    for (const auto& r : results)
        if (r.NeverAskAgain) {
            VD_ClientUi::Current().ShowMessage("ID_Warning!", "ID_NeedSMSPermission",
                                               VD_ClientUi::OK_CANCEL, SettingsCode, this);
            // One box is enough, however many permissions are blocked.
            return;
        }
}

void PermissionsManager::onMessageBoxOKClicked(int returnedCode) {
    // Other boxes send the same message with their own codes.
    if (returnedCode == SettingsCode) VD_NativeWrapper::GotoAppSettings();
}
