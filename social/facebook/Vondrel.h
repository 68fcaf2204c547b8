#pragma once
// The platform client's Facebook facade: sets up the Facebook layer, signs in and hands the
// Facebook profile to the platform, reads the two friend lists into the profile store, and
// offers plain share, feed and invite calls.

#include "client/VD_Json.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Singleton.h"
#include "engine/net/HttpResult.h"
#include "social/facebook/FBFriendProfile.h"
#include "social/facebook/FacebookSdk.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vondrel {

class Vondrel : public engine::Behaviour {
    ENGINE_COMPONENT(Vondrel)
public:
    static constexpr std::string_view ProfileFields =
        "/me?fields=name,email,location,birthday,gender,cover,age_range";

    // Friend ids of the list being read, each followed by ",".
    static inline std::string strFriendsList;

    static Vondrel* instance() { return engine::SceneSingleton<Vondrel>::instance(); }

    void Awake() override;
    void OnApplicationQuit() override;

    static bool IsLoggedIn() { return FacebookSdk::IsLoggedIn(); }
    static void LoginWithFacebook();
    static void LogoutFromFacebook();
    static bool bHasPublishPermission();
    static void LoginWithFacebookPublishAction();
    static void ShareLinkOnFacebook(std::string_view link);
    static void ShareFeed(std::string_view link, std::string_view linkName,
                          std::string_view caption, std::string_view description,
                          std::string_view picture);
    static void InviteApp(std::string_view appLink, std::string_view previewPicture);
    static void GameRequests(std::string_view appLink, std::string_view previewPicture);
    static void RetrieveFriendsList();
    static void RetrieveInvitableFriendsList();
    static std::string getDataValueForKey(const VD_Table& dictionary, std::string_view key);

    // The sign-in's steps, each with its result.
    static void AuthCallback(const FacebookResult& result);
    static void callBackFBProfile(const FacebookResult& result);
    static int callbackProfile(const engine::HttpResult& result);

    // The profile object sent to the platform, from the Graph's "/me" reply, with its age.
    static VD_JObject BuildProfile(const VD_JObject& graph, int32_t age);
    // The age rule: days from the birthday to `now` (UTC), over 365, rounded up; 0 when the
    // birthday is no date ("MM/DD/YYYY" as the Graph writes it, or "YYYY-MM-DD").
    static int32_t AgeFromBirthday(std::string_view birthday,
                                   std::chrono::system_clock::time_point now);
    // The e-mail the sign-in sends: Facebook's, or the id at `mailDomain`, Facebook's substitute
    // mail domain (a setting).
    static std::string SignInEmail(std::string_view email, std::string_view fbId,
                                   std::string_view mailDomain);
    // The friends of a list reply's "data".
    static std::vector<FBFriendProfile> ReadFriends(const VD_JObject& reply);

private:
    enum class FriendList { Friends, Invitable };
    engine::Sequence RetrieveList(FriendList list);
    static void StartList(FriendList list);
    static void OnHideUnity(bool isGameShown);
};

} // namespace Vondrel
