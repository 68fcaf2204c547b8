#pragma once
// Named custom events for the platform's analytics service, each with the cached player's id
// and name.

#include "engine/core/Behaviour.h"
#include "engine/core/Singleton.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class AnalyticsManager : public engine::Behaviour {
    ENGINE_COMPONENT(AnalyticsManager)
public:
    static AnalyticsManager* instance() {
        return engine::SceneSingleton<AnalyticsManager>::instance();
    }

    void AddShareOnFacebook();
    void AddFacebookFriendsInvited();
    void AddPellowProfileCreated();
    void AddWatchRewardedVideo();
    void AddPlayGameSession();

    // The cached player's id and name; both "" without a cached player.
    static std::pair<std::string, std::string> GetPlayerIDandName();
    // The stored user's gender and age; "" and 0 without a user.
    static std::pair<std::string, int32_t> GetUserGenderAndAge();

private:
    static void Record(std::string_view eventName);
};
