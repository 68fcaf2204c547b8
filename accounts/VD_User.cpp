/*
 * Signs users in and out, and keeps the stored user up to date. Requests add the application's
 * fields and, apart from Logout and UpdateFB, travel with a carrier VD_User that holds the
 * caller's callback and runs the reply handler. The sign-in replies all meet in HandleSignIn,
 * which stores player, token and user together, refreshes the cached copies and then calls the
 * caller back. Phone and credit updates end in callBackUpdateUserInfo, which replaces the user
 * alone. callbackLogout clears both records once the server has agreed.
 */
#include "accounts/VD_User.h"

#include "accounts/VD_Player.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Events.h"
#include "client/VD_NativeWrapper.h"
#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "profile/VD_Profile.h"

#include <memory>
#include <vector>

namespace {

// Falls back to 0 when no VD_Config instance exists, so a sign-in can still be sent without one.
int32_t bonusCredits() {
    VD_Config* c = VD_Config::instance();
    return c ? c->serverConfig.BonusCredits : 0;
}

// Gives the member reply handlers an object to run on; of its fields they use only
// callbackMiddleware.
std::shared_ptr<VD_User> carrierWith(VD_Connector::Callback callback) {
    auto carrier = std::make_shared<VD_User>();
    carrier->callbackMiddleware = std::move(callback);
    return carrier;
}

} // namespace

void VD_User::SetData(const VD_JObject& data) {
    VD_Resource::SetData(data);
    // The id sits one level down: {"_id": {"$oid": "5f0c"}} gives "5f0c". Set after the base
    // class's SetData so that this value is the one that stands.
    my_id = VD_Utility::ParseString(VD_Utility::ParseHashtable(data, "_id"), "$oid");
    player_id = VD_Utility::ParseString(data, "player_id");
    device_web_udid = VD_Utility::ParseString(data, "device_web_udid");
    locale = VD_Utility::ParseString(data, "locale");
    gender = VD_Utility::ParseString(data, "gender");
    username = VD_Utility::ParseString(data, "username");
    name = VD_Utility::ParseString(data, "name");
    email = VD_Utility::ParseString(data, "email");
    fb_id = VD_Utility::ParseString(data, "fb_id");
    country_code = VD_Utility::ParseString(data, "country_code");
    platform = VD_Utility::ParseString(data, "platform");
    ph_ooredoo = VD_Utility::ParseString(data, "ph_ooredoo");
    ph_telenor = VD_Utility::ParseString(data, "ph_telenor");
    ph_mpt = VD_Utility::ParseString(data, "ph_mpt");
    ph_mytel = VD_Utility::ParseString(data, "ph_mytel");
    ph_ooredoo_verified = VD_Utility::ParseBool(data, "ph_ooredoo_verified");
    ph_telenor_verified = VD_Utility::ParseBool(data, "ph_telenor_verified");
    ph_mpt_verified = VD_Utility::ParseBool(data, "ph_mpt_verified");
    ph_mytel_verified = VD_Utility::ParseBool(data, "ph_mytel_verified");
    images = VD_Utility::ParseHashtable(data, "images");
    fb_profile = VD_Utility::ParseHashtable(data, "fb_profile");
    // This and the next two lines read from fb_profile, which has to be parsed before them.
    cover = VD_Utility::ParseHashtable(fb_profile, "cover");
    birthday = VD_Utility::ParseString(fb_profile, "birthday");
    location = VD_Utility::ParseString(VD_Utility::ParseHashtable(fb_profile, "location"), "name");
    age = VD_Utility::ParseInt(data, "age");
    credits = VD_Utility::ParseInt(data, "credits");
}

// The user's id becomes the player's user_id, not its my_id: the two records have separate ids.
// Fields not set here, balances among them, keep their defaults.
VD_Player VD_User::toPlayer() const {
    VD_Player player;
    player.user_id = my_id;
    player.fb_id = fb_id;
    player.name = name;
    return player;
}

// Gives an empty record when nothing readable is stored, so callers can use the result without a
// check but cannot tell from it whether someone is signed in. LoggedIn answers that.
VD_User VD_User::User() {
    const std::string stored = VD_Profile::User();
    if (stored.empty()) return VD_User();
    auto data = VD_Json::ParseObjectModel(stored);
    return data && data->is_object() ? VD_User(*data) : VD_User();
}

bool VD_User::LoggedIn() {
    return VD_Profile::SignedIn();
}

std::string VD_User::Locale() {
    std::string value = User().locale;
    return value.empty() ? "n/a" : value;
}

// ------------------------------------------------------------------ requests

void VD_User::LoginAsGuest(Callback callback) {
    Post("//user/authenticate/guest", WithAppDetails({{"device_id", VD_NativeWrapper::DeviceID()}}),
         CarriedBy(carrierWith(std::move(callback)), &VD_User::callbackAuthenticate));
}

// The bonus amount from the configuration goes along with the credentials. The reply reaches
// HandleSignIn as Authenticate, the kind that also fires the registered event.
void VD_User::Authenticate(std::string_view email, std::string_view password, Callback callback) {
    Post("/user/authenticate",
         WithAppDetails({{"email", email},
                         {"password", password},
                         {"bonus_credits", bonusCredits()},
                         {"device_id", VD_Config::DeviceID()}}),
         CarriedBy(carrierWith(std::move(callback)), &VD_User::callbackAuthenticate));
}

// A successful registration signs the user in as well. Its reply differs from the others in
// HandleSignIn: the cached player is dropped rather than replaced, and no configuration download
// is started.
void VD_User::Register(std::string_view name, std::string_view username, std::string_view email,
                       int32_t age, std::string_view birthday, std::string_view gender,
                       std::string_view fbId, std::string_view fbProfile, std::string_view password,
                       Callback callback) {
    Post("/user/register",
         WithAppDetails({{"name", name},
                         {"username", username},
                         {"email", email},
                         {"age", age},
                         {"birthday", birthday},
                         {"gender", gender},
                         {"gcm_device_token", "not_compatible"},
                         {"phone_no", VD_NativeWrapper::PhoneNum()},
                         {"country_code", VD_Config::ServerLocale()},
                         {"fb_id", fbId},
                         {"fb_profile", fbProfile},
                         {"bonus_credits", bonusCredits()},
                         {"password", password}}),
         CarriedBy(carrierWith(std::move(callback)), &VD_User::callbackRegister));
}

// Shares callbackAuthenticate with the password sign-in, so the reply must have the same shape:
// "user", "player" and "code".
void VD_User::AuthenticateWithFacebook(std::string_view email, int32_t age, std::string_view fbId,
                                       std::string_view fbProfile, std::string_view fbAccessToken,
                                       Callback callback) {
    Post("/user/social_authenticate",
         WithAppDetails({{"email", email},
                         {"age", age},
                         {"fb_id", fbId},
                         {"fb_profile", fbProfile},
                         {"bonus_credits", bonusCredits()},
                         {"ph_no", VD_NativeWrapper::PhoneNum()},
                         {"country_code", VD_Config::ServerLocale()},
                         {"device_id", VD_Config::DeviceID()},
                         {"fb_access_token", fbAccessToken}}),
         CarriedBy(carrierWith(std::move(callback)), &VD_User::callbackAuthenticate));
}

// Sends no credentials, only the device id and bonus with the application's fields. Its reply is
// held to a stricter test than the other sign-ins: without a "token" nothing is stored.
void VD_User::Authorize(Callback callback) {
    Post("/user/authorize",
         WithAppDetails({{"device_id", VD_Config::DeviceID()}, {"bonus_credits", bonusCredits()}}),
         CarriedBy(carrierWith(std::move(callback)), &VD_User::callbackAuthorize));
}

void VD_User::Logout(Callback callback) {
    // A callback given by the caller takes the place of callbackLogout. Such a caller has to pass
    // the reply on to callbackLogout itself, or the stored user and player stay as they were.
    if (!callback) callback = [](const engine::HttpResult& r) { return callbackLogout(r); };
    Post("/user/logout", WithAppDetails(), std::move(callback));
}

// Uses the authorize handler, so a full reply with a token replaces player, token and user
// together, not just the user. One without a token changes nothing but still reaches the callback.
void VD_User::RefreshUserData(Callback callback) {
    Get("/user", WithAppDetails(),
        CarriedBy(carrierWith(std::move(callback)), &VD_User::callbackAuthorize));
}

void VD_User::AddCredits(int64_t amount, std::string_view reason, Callback callback) {
    // The record from User() is a temporary that ends with this statement; UpdateCredits copies
    // it, so the request does not depend on it.
    User().UpdateCredits(amount, reason, std::move(callback));
}

void VD_User::UpdatePhoneNumber(std::string_view phoneNumber, Callback callback) {
    Post("/user/ph_no", WithAppDetails({{"ph_no", phoneNumber}}),
         CarriedBy(carrierWith(std::move(callback)), &VD_User::callBackUpdateUserInfo));
}

void VD_User::UpdateCredits(int64_t amount, std::string_view reason, Callback callback) {
    // A copy carries the request because this object may be gone before the reply. If no callback
    // is given, the copy keeps the callbackMiddleware this object already had.
    auto carrier = std::make_shared<VD_User>(*this);
    if (callback) carrier->callbackMiddleware = std::move(callback);
    Post("/user/credits", WithAppDetails({{"credits_to_add", amount}, {"reason", reason}}),
         CarriedBy(std::move(carrier), &VD_User::callBackUpdateUserInfo));
}

void VD_User::VerifyPhoneNumberInternal(std::string_view phoneNumber, std::string_view code,
                                        Callback callback) {
    auto carrier = std::make_shared<VD_User>(*this);
    // Set even when the callback is empty, so unlike in UpdateCredits a callback left on this
    // object is not run.
    carrier->callbackMiddleware = std::move(callback);
    Post("/sms/verify", WithAppDetails({{"ph_no", phoneNumber}, {"code", code}}),
         CarriedBy(std::move(carrier), &VD_User::callBackUpdateUserInfo));
}

// Has no carrier: the reply goes straight to the caller, and neither the stored nor the cached
// user is updated from it.
void VD_User::UpdateFB(std::string_view fbId, std::string_view fbProfile, Callback callback) {
    Post("/user/update_fbprofile",
         WithAppDetails(
             {{"fb_id", fbId}, {"fb_profile", fbProfile}, {"bonus_credits", bonusCredits()}}),
         std::move(callback));
}

// ------------------------------------------------------------------ reply handlers

int VD_User::HandleSignIn(const engine::HttpResult& result, SignInKind kind) {
    // Common path of the three sign-in replies. Whatever happens, the flow reaches the callback at
    // the end; records change only when the reply has the required members and its code is 200.
    // For example, an Authorize reply with user, player and code 200 but no token stores nothing,
    // while the same reply to Authenticate signs the user in.
    const bool signIn = kind == SignInKind::Authenticate;
    if (signIn) engine::Log::Info("Callback Authenticate");
    if (result.hasError()) {
        // The error text passes through Redact before it reaches the log; keep it so, since it
        // belongs to a request that carried sign-in data.
        if (signIn)
            engine::Log::Info(VD_Redaction::Redact(result.error()));
        else
            VD_Redaction::DebugLog(result.error());
    } else if (auto root = VD_Json::ParseObjectModel(result.text()); root && root->is_object()) {
        // An authorize reply signs in only when it hands over a token as well.
        const bool signsIn = root->contains("user") && root->contains("player") &&
                             root->contains("code") &&
                             (kind != SignInKind::Authorize || root->contains("token"));
        if (signsIn) {
            // Tested only after the members are known to be present. A reply with another code
            // leaves the previous sign-in untouched.
            if (VD_Utility::ParseInt(*root, "code") == 200) {
                const VD_JObject player = VD_Utility::ParseHashtable(*root, "player");
                const std::string playerText = VD_Json::Dump(player);
                const std::string token =
                    VD_Utility::ParseString(VD_Utility::ParseHashtable(*root, "token"), "token");
                VD_JObject user = VD_Utility::ParseHashtable(*root, "user");
                // Written into the user before it is turned into text, so the stored user already
                // points to its player.
                user["player_id"] = VD_Player(player).my_id; // the id of the player just stored
                const std::string userText = VD_Json::Dump(user);
                // Player, token and user are handed over in one call. If it reports failure, the
                // cached player is dropped below instead of being set to one that was not stored.
                const bool stored = VD_Profile::StoreSignIn(playerText, token, userText);
                if (kind == SignInKind::Register || !stored)
                    VD_ClientUi::Current().ForgetPlayer(); // rebuilt from "Player" when next read
                else
                    VD_ClientUi::Current().KeepPlayer(player);
                // Another user may have been kept from before: read this one when next asked for.
                VD_ClientUi::Current().ForgetUser();
                // Fired after the cached records have been replaced or dropped, so listeners do
                // not read the previous user. Authorize and Register replies do not fire it.
                if (signIn) VD_Events::FireUserRegisteredEvent(true);
                // The catalog and configuration, without force; a scene without the manager
                // refreshes nothing.
                if (kind != SignInKind::Register)
                    if (MyConfigurationsManager* manager = MyConfigurationsManager::instance())
                        manager->DownloadLatestConfigurations(false);
            }
        }
        // A refusal is told once, by the sign-in screen that asked (its box): a toast here
        // would only repeat the same words.
    }
    // Comes last so that the caller's screen finds the new records in place; it also runs for
    // errors and refusals, which the caller has to tell apart from the result.
    if (callbackMiddleware) callbackMiddleware(result);
    return 0;
}

int VD_User::callbackAuthenticate(const engine::HttpResult& result) {
    return HandleSignIn(result, SignInKind::Authenticate);
}

int VD_User::callbackAuthorize(const engine::HttpResult& result) {
    return HandleSignIn(result, SignInKind::Authorize);
}

int VD_User::callbackRegister(const engine::HttpResult& result) {
    return HandleSignIn(result, SignInKind::Register);
}

int VD_User::callBackUpdateUserInfo(const engine::HttpResult& result) {
    // Done before the result is looked at, so the indicator goes away on failure too.
    VD_ClientUi::Current().HideBusy();
    if (!result.hasError()) {
        int code = -1;
        VD_JObject user = LoadJData(result.text(), code);
        if (code == 200) {
            VD_Profile::User(VD_Json::Dump(user));
            VD_ClientUi::Current().KeepUser(user);
        }
        // Fires for any reply without an error, even when the code is not 200; listeners then read
        // the unchanged user. An error fires nothing and is passed on only through the callback.
        VD_Events::FireUserRefreshEvent(true);
    }
    if (callbackMiddleware) callbackMiddleware(result);
    return 0;
}

// Clears the local records only on a confirmed logout. After an error or another code the user
// stays signed in on this device.
int VD_User::callbackLogout(const engine::HttpResult& result) {
    if (result.hasError()) {
        VD_Redaction::DebugLog(result.error());
        return 0;
    }
    int code = -1;
    LoadJData(result.text(), code);
    if (code == 200) {
        // Empty text is how an absent record is stored: User() then returns a blank record and
        // VD_Player::Player() returns none.
        VD_Profile::User("");
        VD_Profile::Player("");
        // Nothing may go on reading the signed-out user's records as the current ones.
        VD_ClientUi::Current().ForgetPlayer();
        VD_ClientUi::Current().ForgetUser();
    }
    return 0;
}
