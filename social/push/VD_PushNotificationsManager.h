#pragma once
// Push notifications: the push service's settings, the device token and the launching
// notification. No push service is attached, so registering and scheduling do nothing and the
// service's two callbacks only log.

#include "engine/core/Behaviour.h"
#include "engine/core/Singleton.h"

#include <chrono>
#include <string>
#include <string_view>

class VD_PushNotificationsManager : public engine::Behaviour {
    ENGINE_COMPONENT(VD_PushNotificationsManager)
public:
    static VD_PushNotificationsManager* instance() {
        return engine::SceneSingleton<VD_PushNotificationsManager>::instance();
    }

    // Settings of an attached service; empty while none is.
    std::string PushWooshApplicationCode;
    std::string GcmProjectNumber;
    std::string tokenString = "Unsubscribed";
    std::string hwidString;
    std::string launchNotificationString = "{}";

    void Start() override {}
    void RegisterForNotification() {}
    void ScheduleLocalNotifications(std::chrono::system_clock::time_point time,
                                    std::string_view message) {}

    void OnRegisteredForPushNotifications(std::string_view token) {}
    void OnFailedToRegisteredForPushNotifications(std::string_view error);
    void OnPushNotificationsReceived(std::string_view payload);
};
