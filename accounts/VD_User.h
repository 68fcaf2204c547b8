#pragma once
// The signed-in user's record and the account requests: guest, e-mail and Facebook sign-in,
// registration, authorization of a stored sign-in, logout, reloading, credits and phone numbers.
// The sign-in lives in the profile ("AccessToken", "User", "Player"); every reply handler runs
// before the caller's callback, which gets the same raw result whatever the outcome.

#include "client/VD_Resource.h"

#include <cstdint>
#include <string>
#include <string_view>

class VD_Player;

class VD_User : public VD_Resource {
public:
    std::string player_id;
    std::string device_web_udid;
    std::string locale;
    std::string gender;
    std::string profile_picture; // reserved; never read
    std::string username;
    std::string name;
    std::string email;
    std::string fb_id;
    std::string country_code;
    std::string platform;
    std::string ph_ooredoo, ph_telenor, ph_mpt, ph_mytel;
    bool ph_ooredoo_verified = false, ph_telenor_verified = false, ph_mpt_verified = false,
         ph_mytel_verified = false;
    VD_JObject images = VD_JObject::object();
    VD_JObject fb_profile = VD_JObject::object();
    VD_JObject cover = VD_JObject::object();
    std::string birthday;
    std::string location;
    int32_t age = 0;
    int32_t credits = 0;

    VD_User() = default;
    explicit VD_User(const VD_JObject& data) { SetData(data); }

    using VD_Resource::SetData;
    void SetData(const VD_JObject& data) override;

    // A player record of this user: its id, Facebook id and name; everything else empty.
    VD_Player toPlayer() const;

    // The stored user; a new empty record when "User" is empty.
    static VD_User User();
    // "User", "Player" and "AccessToken" all non-empty.
    static bool LoggedIn();
    // The stored user's locale, "n/a" when it has none.
    static std::string Locale();

    static void LoginAsGuest(Callback callback);
    static void Authenticate(std::string_view email, std::string_view password, Callback callback);
    static void Register(std::string_view name, std::string_view username, std::string_view email,
                         int32_t age, std::string_view birthday, std::string_view gender,
                         std::string_view fbId, std::string_view fbProfile,
                         std::string_view password, Callback callback);
    // `fbAccessToken` lets the server confirm that the Facebook id is the caller's own.
    static void AuthenticateWithFacebook(std::string_view email, int32_t age, std::string_view fbId,
                                         std::string_view fbProfile, std::string_view fbAccessToken,
                                         Callback callback);
    static void Authorize(Callback callback);
    // Without a callback the logout handler clears the stored user and player.
    static void Logout(Callback callback = nullptr);
    static void RefreshUserData(Callback callback);
    static void AddCredits(int64_t amount, std::string_view reason, Callback callback);
    static void UpdatePhoneNumber(std::string_view phoneNumber, Callback callback);

    // Sent by this record; without a callback the record's own callbackMiddleware stays.
    void UpdateCredits(int64_t amount, std::string_view reason, Callback callback = nullptr);
    void VerifyPhoneNumberInternal(std::string_view phoneNumber, std::string_view code,
                                   Callback callback);
    void UpdateFB(std::string_view fbId, std::string_view fbProfile, Callback callback);

    // Reply handlers; each ends by calling callbackMiddleware.
    int callbackAuthenticate(const engine::HttpResult& result);
    int callbackAuthorize(const engine::HttpResult& result);
    int callbackRegister(const engine::HttpResult& result);
    int callBackUpdateUserInfo(const engine::HttpResult& result);
    static int callbackLogout(const engine::HttpResult& result);

private:
    enum class SignInKind { Authenticate, Authorize, Register };
    int HandleSignIn(const engine::HttpResult& result, SignInKind kind);
};
