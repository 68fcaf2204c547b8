#pragma once
// The signed-in user's player: names, balances, pictures, server-side counters and the ban flag.
// The stored text under "Player" is the truth; a record is read from it when asked for.

#include "accounts/VD_PlayerBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class VD_Player : public VD_PlayerBase {
public:
    std::string user_id;
    std::string fb_id;
    std::string name;
    std::string nickname;
    std::string gender;
    std::string email;
    std::string role;
    std::string status_message;
    int64_t credits = 0;
    int64_t gems = 0;
    VD_JObject images = VD_JObject::object();
    VD_JObject fb_profile = VD_JObject::object();
    VD_JObject cover = VD_JObject::object();
    VD_JObject custom_data = VD_JObject::object();
    bool is_banned = false;
    std::string country_code;                  // written by toJson only
    std::string avater_id, avater_content_url; // reserved

    VD_Player() = default;
    explicit VD_Player(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // "_id", "user_id", "fb_id", "name", "credits", "gems", "country_code", in that order.
    VD_JObject toJson() const;
    // "_id", "user_id", "fb_id", "name".
    VD_JObject toJsonMinify() const;

    // The stored player; none when "Player" is empty or holds no JSON object.
    static std::optional<VD_Player> Player();
    // The stored player's id; "" without one.
    static std::string ID();
    bool HasEnoughCredits(int64_t amount) const { return credits - amount >= 0; }

    static void UpdateUserInfo(std::string_view gender, std::string_view nickname,
                               Callback callback);
    static void GetPlayerInfo(std::string_view playerId, Callback callback);
    static void GetPlayers(int32_t pageIndex, int32_t countPerPage, Callback callback);

    int callBackPlayerInfo(const engine::HttpResult& result);
};
