/*
 * Reads the stored player into typed records and runs the requests that fetch or edit it. Player()
 * parses the text kept in VD_Profile, and ID() builds on it. UpdateUserInfo and GetPlayerInfo send
 * their request with a carrier record whose callBackPlayerInfo handles the reply: it keeps the
 * player, fires the refresh event, then runs the caller's callback. GetPlayers passes its reply
 * straight to the caller and stores nothing.
 */
#include "accounts/VD_Player.h"

#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_FailureText.h"
#include "client/VD_Utility.h"
#include "profile/VD_Profile.h"

#include <memory>

namespace {

void showError(const engine::HttpResult& result) {
    VD_FailureText::Box("ID_Error", result, "Player request", -1);
}

} // namespace

void VD_Player::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    user_id = VD_Utility::ParseString(data, "user_id");
    fb_id = VD_Utility::ParseString(data, "fb_id");
    name = VD_Utility::ParseString(data, "name");
    nickname = VD_Utility::ParseString(data, "nickname");
    gender = VD_Utility::ParseString(data, "gender");
    email = VD_Utility::ParseString(data, "email");
    role = VD_Utility::ParseString(data, "role");
    status_message = VD_Utility::ParseString(data, "status_message");
    credits = VD_Utility::ParseInt(data, "credits");
    gems = VD_Utility::ParseInt(data, "gems");
    images = VD_Utility::ParseHashtable(data, "images");
    fb_profile = VD_Utility::ParseHashtable(data, "fb_profile");
    // Reads from the member filled two lines up, not from data, so fb_profile has to be parsed
    // first.
    cover = VD_Utility::ParseHashtable(fb_profile, "cover");
    custom_data = VD_Utility::ParseHashtable(data, "custom_data");
    is_banned = VD_Utility::ParseBool(data, "is_banned");
}

VD_JObject VD_Player::toJson() const {
    return {{"_id", my_id},
            {"user_id", user_id},
            {"fb_id", fb_id},
            {"name", name},
            {"credits", credits},
            {"gems", gems},
            {"country_code", country_code}};
}

VD_JObject VD_Player::toJsonMinify() const {
    return {{"_id", my_id}, {"user_id", user_id}, {"fb_id", fb_id}, {"name", name}};
}

// Parses the text again on each call and returns a separate record: changing it alters nothing
// stored until KeepPlayer writes a player back.
std::optional<VD_Player> VD_Player::Player() {
    const std::string stored = VD_Profile::Player();
    if (stored.empty()) return std::nullopt;
    auto data = VD_Json::ParseObjectModel(stored);
    if (!data || !data->is_object()) return std::nullopt;
    return VD_Player(*data);
}

std::string VD_Player::ID() {
    auto player = Player();
    return player ? player->my_id : "";
}

void VD_Player::UpdateUserInfo(std::string_view gender, std::string_view nickname,
                               Callback callback) {
    // The stored player carries the request (a new record when there is none).
    auto carrier = std::make_shared<VD_Player>(Player().value_or(VD_Player()));
    carrier->callBackMiddleware = std::move(callback);
    Post("/player", WithAppDetails({{"gender", gender}, {"nickname", nickname}}),
         CarriedBy(std::move(carrier), &VD_Player::callBackPlayerInfo));
}

void VD_Player::GetPlayerInfo(std::string_view playerId, Callback callback) {
    // A blank record is enough here, because the reply handler takes nothing from its carrier
    // except callBackMiddleware.
    auto carrier = std::make_shared<VD_Player>();
    carrier->callBackMiddleware = std::move(callback);
    Get("/player", WithAppDetails({{"player_id", playerId}}),
        CarriedBy(std::move(carrier), &VD_Player::callBackPlayerInfo));
}

void VD_Player::GetPlayers(int32_t pageIndex, int32_t countPerPage, Callback callback) {
    Get("/players", WithAppDetails({{"page_index", pageIndex}, {"count_per_page", countPerPage}}),
        std::move(callback));
}

int VD_Player::callBackPlayerInfo(const engine::HttpResult& result) {
    if (result.hasError()) {
        showError(result);
    } else {
        // Starts at -1 so that only a code taken from the reply can pass the test for 200.
        int code = -1;
        VD_JObject player = LoadJData(result.text(), code);
        if (code == 200) {
            // Kept before the event fires, so listeners that call Player() already read the new
            // one. KeepPlayer makes no ban check; StorePlayer is the variant that does.
            KeepPlayer(player);
            VD_Events::FirePlayerRefreshEvent(true);
        } else {
            // The server's words when it gave some; a short text in the user's language if not.
            showError(result);
        }
    }
    // Runs last and on failure too, so the caller hears of each outcome after the stored player is
    // settled and any error box has been asked for.
    if (callBackMiddleware) callBackMiddleware(result);
    return 0;
}
