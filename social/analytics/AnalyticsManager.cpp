/*
 * Sends named events to the analytics service. Each public Add method hands one fixed event name
 * to Record, which looks up the cached player's id and name and attaches them. An event raised
 * before a player is cached still goes out, with both values empty.
 */
#include "social/analytics/AnalyticsManager.h"

#include "accounts/VD_Player.h"
#include "accounts/VD_User.h"
#include "engine/platform/AnalyticsService.h"
#include "profile/VD_Profile.h"
#include "shell/state/GlobalVariables.h"

void AnalyticsManager::AddShareOnFacebook() {
    Record("share_on_facebook");
}

void AnalyticsManager::AddFacebookFriendsInvited() {
    Record("facebook_friends_invited");
}

void AnalyticsManager::AddPellowProfileCreated() {
    Record("pellow_profile_created");
}

void AnalyticsManager::AddWatchRewardedVideo() {
    Record("watched_rewarded_video");
}

void AnalyticsManager::AddPlayGameSession() {
    Record("game_session_played");
}

std::pair<std::string, std::string> AnalyticsManager::GetPlayerIDandName() {
    const GlobalVariables::Record& cached = GlobalVariables::Player();
    // The cached value may be something other than an object; a VD_Player is built from an object
    // only.
    if (!cached.is_object()) return {"", ""};
    const VD_Player player(cached);
    return {player.my_id, player.name};
}

std::pair<std::string, int32_t> AnalyticsManager::GetUserGenderAndAge() {
    if (VD_Profile::User().empty()) return {"", 0};
    const VD_User user = VD_User::User();
    return {user.gender, user.age};
}

void AnalyticsManager::Record(std::string_view eventName) {
    const auto [id, name] = GetPlayerIDandName();
    engine::AnalyticsService::CustomEvent(eventName, {{"player_id", id}, {"name", name}});
}
