/*
 * Logs registration errors as warnings and received payloads as information, copying each view
 * into a string so that it can be joined to the text.
 */
#include "social/push/VD_PushNotificationsManager.h"

#include "engine/core/Log.h"

void VD_PushNotificationsManager::OnFailedToRegisteredForPushNotifications(std::string_view error) {
    engine::Log::Warning("Error ocurred while registering to push notifications: \n" +
                         std::string(error));
}

void VD_PushNotificationsManager::OnPushNotificationsReceived(std::string_view payload) {
    engine::Log::Info("Notification received : " + std::string(payload));
}
