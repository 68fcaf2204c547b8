#pragma once
// The requests that change the player's balances and server-side counters. They carry the two
// signed headers instead of the application fields; every successful reply replaces the stored
// player, and a player found banned is signed out behind a box that cannot be dismissed.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string_view>

class VD_PlayerBase : public VD_Resource {
public:
    Callback callbackCredits;
    Callback callbackReport; // reserved
    Callback callBackMiddleware;

    static void AddCredits(int64_t amount, std::string_view id, std::string_view gameType,
                           Callback callback = nullptr);
    static void AddGems(int64_t amount, std::string_view id, std::string_view gameType,
                        Callback callback = nullptr);
    static void AddCustomDataField(std::string_view field, int32_t amount,
                                   Callback callback = nullptr);
    // Credits a reward, then raises the counter `field` by one once the reward is answered
    // (whatever the answer): the stored player is the last one answered, so the two in flight
    // at once could leave a player that has the reward but not the count.
    static void AddCreditsThenCount(int64_t amount, std::string_view id, std::string_view gameType,
                                    std::string_view field, Callback callback = nullptr);
    static void UpdateCustomDataField(std::string_view field, const VD_JObject& value,
                                      Callback callback = nullptr);
    static void AddStringCustomDataField(std::string_view field, std::string_view value,
                                         Callback callback = nullptr);
    static void RemoveStringCustomDataField(std::string_view field, std::string_view value,
                                            Callback callback = nullptr);

    int callBackUpdateCredits(const engine::HttpResult& result);
    // Adds a text to a custom-data list once (the server keeps each text one time, whatever the
    // order requests arrive in), through the key-value handler: a send that fails is kept in the
    // offline cache with the pending key-value data the caller left in the app's state.
    // `middleware` hears the reply after the handler.
    static void AddStringKeyValueField(std::string_view field, std::string_view value,
                                       Callback middleware = nullptr);
    // For updates of player key-value fields: a failed send is kept in the offline cache.
    int callbackUpdateKeyValueField(const engine::HttpResult& result);

    // Writes `player` as the stored "Player" and replaces the cached player with it.
    static void KeepPlayer(const VD_JObject& player);
    // KeepPlayer, then the ban check: a banned player gets the banned box (no buttons) and a
    // logout.
    static void StorePlayer(const VD_JObject& player);
    // Lets the client core's player-update reply run the same steps after it stores "Player",
    // and the offline sync send cached key-value records again (InstallOfflineSender).
    static void InstallPlayerUpdates();
    // The offline sync's sender of "player_key_value" records: each member of the record's
    // "data" through the custom-data update, one after another; acknowledged when every one was
    // answered with code 200.
    static void InstallOfflineSender();

private:
    // The balance handler's reply step, shared with the key-value handler.
    static void AcceptBalanceReply(const engine::HttpResult& result);
    static void SendSigned(std::string_view path, VD_Connector::Data body, Callback callback);
};
