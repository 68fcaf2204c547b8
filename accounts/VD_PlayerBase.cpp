/*
 * Changes the player's balances and custom data on the server and replaces the local player with
 * the one answered. Most requests go through SendSigned and come back to callBackUpdateCredits;
 * AddStringKeyValueField has its own handler, which also caches a failed send. Both handlers pass
 * a reply without an error to AcceptBalanceReply, which stores the player and fires the refresh
 * event, and then run the caller's callback. Cached records are sent again, field by field, by the
 * sender that InstallOfflineSender registers, so that has to run before a replay can work.
 */
#include "accounts/VD_PlayerBase.h"

#include "accounts/VD_Player.h"
#include "accounts/VD_User.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Events.h"
#include "client/VD_FailureText.h"
#include "client/VD_OfflineCacheManager.h"
#include "client/VD_Utility.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"

#include <memory>
#include <string>

namespace {

// The reply handlers are member functions, so a request needs an object to run them on. This one
// exists only to hold the caller's callback until the reply comes.
std::shared_ptr<VD_PlayerBase> carrierWith(VD_Resource::Callback callback) {
    auto carrier = std::make_shared<VD_PlayerBase>();
    if (callback) carrier->callbackCredits = std::move(callback);
    return carrier;
}

} // namespace

// A path sent through here must answer code 200 with the whole player, because
// callBackUpdateCredits stores what such a reply holds as the new "Player". A partial record would
// overwrite the full one.
void VD_PlayerBase::SendSigned(std::string_view path, VD_Connector::Data body, Callback callback) {
    Headers headers;
    AddJWTAppInfo(headers);
    Post(path, std::move(body), std::move(headers),
         CarriedBy(carrierWith(std::move(callback)), &VD_PlayerBase::callBackUpdateCredits));
}

// Nothing is added locally: the balance on screen moves only when the reply brings the new player.
void VD_PlayerBase::AddCredits(int64_t amount, std::string_view id, std::string_view gameType,
                               Callback callback) {
    SendSigned("/v2/player/credits",
               {{"credits_to_add", amount}, {"iap_id", id}, {"game_type", gameType}},
               std::move(callback));
}

void VD_PlayerBase::AddCreditsThenCount(int64_t amount, std::string_view id,
                                        std::string_view gameType, std::string_view field,
                                        Callback callback) {
    // The wrapper runs as callbackCredits, after the reply's player has been stored, so the count
    // request leaves only then and its own reply is stored later. The field is copied into a
    // string because the caller's string_view may be gone by the time the reply arrives.
    AddCredits(amount, id, gameType,
               [callback = std::move(callback),
                field = std::string(field)](const engine::HttpResult& result) {
                   const int code = callback ? callback(result) : 0;
                   AddCustomDataField(field, 1);
                   return code;
               });
}

void VD_PlayerBase::AddGems(int64_t amount, std::string_view id, std::string_view gameType,
                            Callback callback) {
    SendSigned("/v2/player/gems",
               {{"gems_to_add", amount}, {"iap_id", id}, {"game_type", gameType}},
               std::move(callback));
}

void VD_PlayerBase::AddCustomDataField(std::string_view field, int32_t amount, Callback callback) {
    SendSigned("/v2.1/player/custom_data/increase",
               {{"amount", amount}, {"custom_data_field", field}}, std::move(callback));
}

void VD_PlayerBase::UpdateCustomDataField(std::string_view field, const VD_JObject& value,
                                          Callback callback) {
    SendSigned("/v2.1/player/custom_data", {{"custom_data_field", field}, {"data", value}},
               std::move(callback));
}

void VD_PlayerBase::AddStringKeyValueField(std::string_view field, std::string_view value,
                                           Callback middleware) {
    Headers headers;
    AddJWTAppInfo(headers);
    auto carrier = std::make_shared<VD_PlayerBase>();
    // Goes into callBackMiddleware, not callbackCredits, since callbackUpdateKeyValueField runs
    // only the former.
    carrier->callBackMiddleware = std::move(middleware);
    Post("/v2.1/player/custom_data/string/increase",
         VD_Connector::Data{{"val", value}, {"custom_data_field", field}}, std::move(headers),
         CarriedBy(carrier, &VD_PlayerBase::callbackUpdateKeyValueField));
}

// Posts to the same path as AddStringKeyValueField, but through the credits handler: a failed send
// is shown in a toast and not cached for later.
void VD_PlayerBase::AddStringCustomDataField(std::string_view field, std::string_view value,
                                             Callback callback) {
    SendSigned("/v2.1/player/custom_data/string/increase",
               {{"val", value}, {"custom_data_field", field}}, std::move(callback));
}

void VD_PlayerBase::RemoveStringCustomDataField(std::string_view field, std::string_view value,
                                                Callback callback) {
    SendSigned("/v2.1/player/custom_data/string/remove",
               {{"val", value}, {"custom_data_field", field}}, std::move(callback));
}

void VD_PlayerBase::KeepPlayer(const VD_JObject& player) {
    // The stored text and the client's cached player are written together; changing only one would
    // let readers of the two see different players.
    VD_Profile::Player(VD_Json::Dump(player));
    VD_ClientUi::Current().KeepPlayer(player);
}

void VD_PlayerBase::StorePlayer(const VD_JObject& player) {
    KeepPlayer(player);
    if (VD_Player(player).is_banned) {
        // The box has no button: a banned player stays behind it.
        VD_ClientUi::Current().ShowMessage("ID_Warning", "ID_BannedMessage",
                                           VD_ClientUi::NO_BUTTONS, 0, nullptr, true);
        // Called without a callback, so callbackLogout handles the reply. The banned player's
        // records therefore stay stored until the server answers the logout with code 200.
        VD_User::Logout();
    }
}

void VD_PlayerBase::InstallPlayerUpdates() {
    VD_Resource::storePlayer = &StorePlayer;
    InstallOfflineSender();
}

namespace {

// Sends the fields from `next` on; `ok` stays true while every reply so far was a 200.
void sendCachedFields(std::shared_ptr<const VD_JObject> data, VD_JObject::const_iterator next,
                      bool ok, VD_OfflineCacheManager::Done done) {
    // Reached at once for an empty object, and otherwise after the last reply, so done runs a
    // single time with the combined result.
    if (next == data->end()) return done(ok);
    const std::string& field = next.key();
    const VD_JObject& value = next.value();
    VD_PlayerBase::UpdateCustomDataField(
        field, value,
        [data, next, ok, done = std::move(done)](const engine::HttpResult& result) mutable {
            // Stays -1 when the request failed, which counts as not sent.
            int code = -1;
            if (!result.hasError()) VD_Resource::LoadJData(result.text(), code);
            // The next field goes out only after this reply, and a failure does not stop the rest.
            // With three fields answered 200, 500 and 200, ok goes true, false, false, and
            // done(false) reports the whole record as unsent. The captured shared pointer keeps
            // the object alive, so the iterator stays valid between replies.
            sendCachedFields(data, std::next(next), ok && code == 200, std::move(done));
            return 0;
        });
}

} // namespace

void VD_PlayerBase::InstallOfflineSender() {
    VD_OfflineCacheManager::RegisterSender(
        "player_key_value", [](const VD_JObject& record, VD_OfflineCacheManager::Done done) {
            auto data = record.find("data");
            // Without fields nothing is left to send; a value of another shape is kept as it is.
            if (data == record.end() || data->is_null() || (data->is_object() && data->empty()))
                return done(true);
            if (!data->is_object()) return done(false);
            // The fields are copied to shared storage because the replies can arrive after this
            // function has returned and its record reference is no longer valid.
            auto fields = std::make_shared<const VD_JObject>(*data);
            sendCachedFields(fields, fields->begin(), true, std::move(done));
        });
}

void VD_PlayerBase::AcceptBalanceReply(const engine::HttpResult& result) {
    VD_ClientUi::Current().HideBusy();
    int code = -1;
    VD_JObject player = LoadJData(result.text(), code);
    if (code == 200) {
        // Stored before the event, so that listeners refresh from the new balances. The event
        // follows for a banned player as well.
        StorePlayer(player);
        VD_Events::FirePlayerRefreshEvent(true);
    } else {
        VD_FailureText::Toast(result, "Player update");
    }
}

int VD_PlayerBase::callBackUpdateCredits(const engine::HttpResult& result) {
    if (result.hasError())
        VD_FailureText::Toast(result, "Credits update");
    else
        AcceptBalanceReply(result);
    // Runs after the reply has been dealt with, whether it succeeded or not; its return value is
    // ignored.
    if (callbackCredits) callbackCredits(result);
    return 0;
}

int VD_PlayerBase::callbackUpdateKeyValueField(const engine::HttpResult& result) {
    try {
        if (!result.hasError()) {
            AcceptBalanceReply(result);
        } else {
            // Only a signed-in user's change is kept for later.
            if (VD_User::LoggedIn()) {
                PlayerProfile::NeedSync(true);
                // The cache_type must equal the name InstallOfflineSender registers, or the record
                // finds no sender. With no pending data, "data" is null, which that sender
                // acknowledges without sending anything.
                VD_JObject entry = {
                    {"cache_type", "player_key_value"},
                    {"data", VD_ClientUi::Current().PendingKeyValueData().value_or(nullptr)}};
                VD_OfflineCacheManager::AddToOfflineCache("player-key-value-caches.data",
                                                          VD_Json::Dump(entry));
            }
            VD_FailureText::Toast(result, "Player data update");
        }
    } catch (...) {
        // A failure while handling the reply must not keep the caller from hearing of it.
    }
    if (callBackMiddleware) callBackMiddleware(result);
    return 0;
}
