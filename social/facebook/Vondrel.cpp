#include "social/facebook/Vondrel.h"

#include "accounts/VD_User.h"
#include "client/VD_ClientUi.h"
#include "client/VD_Config.h"
#include "client/VD_Events.h"
#include "client/VD_FailureText.h"
#include "client/VD_Redaction.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "profile/VD_Profile.h"

#include <cmath>
#include <memory>

namespace Vondrel {
namespace {

// Development builds only, with any secret taken out.
void DevLog(std::string_view text) {
    VD_Redaction::DebugLog(text);
}

// Reads exactly `count` digits, so a sign, a space or a short text fails. "07" gives 0, then 0 *
// 10 + 7 = 7. After a failure `out` may hold part of the number, so callers must look at the
// return value first.
bool ReadNumber(std::string_view text, size_t from, size_t count, int& out) {
    if (from + count > text.size()) return false;
    out = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

std::optional<std::chrono::sys_days> ParseBirthday(std::string_view text) {
    int y = 0, m = 0, d = 0;
    bool read = false;
    // The length is tested before the separators are indexed, which keeps text[5] or text[7]
    // inside the text. A shorter form such as "12/05" matches neither branch and leaves `read`
    // false.
    if (text.size() == 10 && text[2] == '/' && text[5] == '/')
        read = ReadNumber(text, 0, 2, m) && ReadNumber(text, 3, 2, d) && ReadNumber(text, 6, 4, y);
    else if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        read = ReadNumber(text, 0, 4, y) && ReadNumber(text, 5, 2, m) && ReadNumber(text, 8, 2, d);
    if (!read) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y},
                                           std::chrono::month{static_cast<unsigned>(m)},
                                           std::chrono::day{static_cast<unsigned>(d)}};
    // Digits alone don't make a date: "02/30/1990" reads as 2, 30 and 1990 and is turned away
    // here.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

// The token is encoded so that a character such as "&" or "%" in it can't end the parameter early
// or change its value.
std::string FriendsAddress(bool invitable, const std::string& token) {
    // The token travels in the address, so the address is never logged.
    return FacebookSdk::settings().graphUrl +
           (invitable ? "/me/invitable_friends?limit=200&access_token="
                      : "/me/friends?access_token=") +
           FacebookSdk::Encode(token);
}

// Shared by the share, feed and invite callbacks. An empty `success` means the post id is logged,
// or a fixed text when the dialog gave none; a non-empty one is logged as it stands.
void LogResult(const FacebookResult& result, std::string_view success) {
    if (!result.ok())
        engine::Log::Info("ShareLink Error: " +
                          VD_Redaction::Redact(result.cancelled ? "cancelled" : result.error));
    else if (success.empty())
        engine::Log::Info(result.postId.empty() ? std::string("ShareLink success!")
                                                : result.postId);
    else
        engine::Log::Info(success);
}

} // namespace

void Vondrel::Awake() {
    // The Facebook token is a secret of its own: keep it out of every log line.
    VD_Redaction::extraSecrets = [] {
        std::vector<std::string> values;
        if (const FacebookAccessToken* token = FacebookSdk::CurrentAccessToken())
            values.push_back(token->tokenString);
        return values;
    };
    if (FacebookSdk::IsInitialized()) {
        FacebookSdk::ActivateApp();
        return;
    }
    FacebookSdk::Settings settings;
    if (VD_Config* config = VD_Config::instance()) {
        const FacebookAppConfig& fb = config->facebookAppConfig;
        settings = {fb.FB_AppID, fb.FB_GraphURL, fb.FB_DialogURL, fb.FB_RedirectURL};
    }
    FacebookSdk::Init(
        settings,
        [] {
            if (FacebookSdk::IsInitialized())
                FacebookSdk::ActivateApp();
            else
                engine::Log::Info("Failed to Initialize the Facebook SDK");
        },
        &Vondrel::OnHideUnity);
}

void Vondrel::OnApplicationQuit() {
    VD_Redaction::extraSecrets = nullptr;
}

// Game time stands still while a Facebook dialog covers the game. Showing it again sets the scale
// to 1, whatever it was before.
void Vondrel::OnHideUnity(bool isGameShown) {
    engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void Vondrel::LoginWithFacebook() {
    FacebookSdk::LogInWithReadPermissions({"public_profile", "email"}, &Vondrel::AuthCallback);
}

void Vondrel::LogoutFromFacebook() {
    if (FacebookSdk::IsLoggedIn()) FacebookSdk::LogOut();
}

bool Vondrel::bHasPublishPermission() {
    const FacebookAccessToken* token = FacebookSdk::CurrentAccessToken();
    return token && token->HasPermission("publish_actions");
}

void Vondrel::LoginWithFacebookPublishAction() {
    if (bHasPublishPermission()) {
        engine::Log::Info("Already have publish actions");
        return;
    }
    FacebookSdk::LogInWithPublishPermissions({"publish_actions"}, [](const FacebookResult& r) {
        if (!r.ok()) {
            engine::Log::Info("User cancelled login");
            return;
        }
        // Reached only after a successful login, so listeners of the event are told of a grant and
        // not of a refusal.
        VD_ClientUi::Current().HideBusy();
        VD_Events::FireUserPublishedPermissionEvent(true);
    });
}

void Vondrel::ShareLinkOnFacebook(std::string_view link) {
    FacebookSdk::ShareLink(link, "", "", "", [](const FacebookResult& r) { LogResult(r, {}); });
}

void Vondrel::ShareFeed(std::string_view link, std::string_view linkName, std::string_view caption,
                        std::string_view description, std::string_view picture) {
    FacebookSdk::FeedShare("", link, linkName, caption, description, picture, "",
                           [](const FacebookResult& r) { LogResult(r, {}); });
}

void Vondrel::InviteApp(std::string_view appLink, std::string_view previewPicture) {
    FacebookSdk::AppInvite(appLink, previewPicture,
                           [](const FacebookResult& r) { LogResult(r, "Invite success"); });
}

void Vondrel::GameRequests(std::string_view appLink, std::string_view previewPicture) {
    InviteApp(appLink, previewPicture);
}

// A missing key and a null both give "". A string comes back without quotes, anything else as its
// JSON text: 5 gives "5" and true gives "true".
std::string Vondrel::getDataValueForKey(const VD_Table& dictionary, std::string_view key) {
    auto it = dictionary.find(std::string(key));
    if (it == dictionary.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void Vondrel::AuthCallback(const FacebookResult&) {
    // The outcome is judged by whether a token is now held, not by the result passed in. This
    // check is also what allows the token to be dereferenced below, as there is none when logged
    // out.
    if (!FacebookSdk::IsLoggedIn()) {
        VD_Events::FireOnCancelledLogin(true);
        engine::Log::Info("User cancelled login");
        return;
    }
    FacebookSdk::Api(ProfileFields, &Vondrel::callBackFBProfile);
    engine::Log::Info(FacebookSdk::CurrentAccessToken()->userId);
}

void Vondrel::callBackFBProfile(const FacebookResult& result) {
    if (!result.ok()) {
        engine::Log::Info("FB Profile retrival Error: " +
                          VD_Redaction::Redact(result.cancelled ? "cancelled" : result.error));
        return;
    }
    auto graph = VD_Json::ParseObjectModel(result.rawResult);
    if (!graph || !graph->is_object()) {
        // Left to us: an unreadable reply is an error like any other.
        engine::Log::Info("FB Profile retrival Error: the reply is no JSON object");
        return;
    }
    const int32_t age = AgeFromBirthday(VD_Utility::ParseString(*graph, "birthday"),
                                        std::chrono::system_clock::now());
    if (age != 0) engine::Log::Info("Age : " + std::to_string(age));
    const VD_JObject profile = BuildProfile(*graph, age);
    const std::string fbId = profile["id"].get<std::string>();
    const FacebookAccessToken* token = FacebookSdk::CurrentAccessToken();
    // The settings' domain; their default when there are none or it is empty.
    std::string mailDomain;
    if (const VD_Config* config = VD_Config::instance())
        mailDomain = config->facebookAppConfig.FB_SubstituteMailDomain;
    if (mailDomain.empty()) mailDomain = FacebookAppConfig{}.FB_SubstituteMailDomain;
    VD_User::AuthenticateWithFacebook(
        SignInEmail(profile["email"].get<std::string>(), fbId, mailDomain), age, fbId,
        VD_Json::Dump(profile), token ? token->tokenString : std::string(),
        &Vondrel::callbackProfile);
    RetrieveFriendsList();
    RetrieveInvitableFriendsList();
}

int Vondrel::callbackProfile(const engine::HttpResult& result) {
    VD_ClientUi::Current().HideBusy();
    if (!result.hasError()) return 0;
    // The error text is machine text (the sign-in handler has logged it): the family reads why
    // in their language, a refusal by the server as much as a failed connection.
    const bool refused = result.status() >= 400;
    engine::Log::Info(refused ? "Facebook sign-in failed: HTTP status " +
                                    std::to_string(result.status())
                              : std::string("Facebook sign-in failed: no whole reply"));
    VD_ClientUi::Current().ShowToast(refused ? "ID_ErrorFacebookLogin" : "ID_ConnectionError",
                                     true);
    return 0;
}

VD_JObject Vondrel::BuildProfile(const VD_JObject& graph, int32_t age) {
    // Gives an empty object when the field is missing or of another type, so the nested parts of
    // the profile are objects in every case.
    auto object = [&](const char* name) {
        auto it = graph.find(name);
        return it != graph.end() && it->is_object() ? *it : VD_JObject::object();
    };
    VD_JObject profile = VD_JObject::object();
    for (const char* name : {"id", "name", "email", "birthday", "gender"})
        profile[name] = VD_Utility::ParseString(graph, name);
    profile["age_range"] = object("age_range");
    // Reads from the copy stored one line above, so "age_range" must be set first.
    profile["minAgeRange"] = VD_Utility::ParseInt(profile["age_range"], "min");
    profile["location"] = object("location");
    profile["cover"] = object("cover");
    profile["age"] = age;
    return profile;
}

int32_t Vondrel::AgeFromBirthday(std::string_view birthday,
                                 std::chrono::system_clock::time_point now) {
    // Zero stands for "unknown", and the caller logs no age for it. Otherwise any started year
    // counts: exactly 730 days gives 2, while 730.5 days gives 730.5 / 365 = 2.001 and so 3.
    auto date = ParseBirthday(birthday);
    if (!date) return 0;
    const std::chrono::duration<double, std::ratio<86400>> days = now - *date;
    const float daysAsFloat = static_cast<float>(days.count());
    return static_cast<int32_t>(std::ceil(daysAsFloat / 365.0f));
}

std::string Vondrel::SignInEmail(std::string_view email, std::string_view fbId,
                                 std::string_view mailDomain) {
    if (!email.empty()) return std::string(email);
    return std::string(fbId) + "@" + std::string(mailDomain);
}

std::vector<FBFriendProfile> Vondrel::ReadFriends(const VD_JObject& reply) {
    std::vector<FBFriendProfile> friends;
    auto data = reply.find("data");
    // A reply without a "data" array counts as an empty list, not as an error; entries in it that
    // are not objects are skipped one by one.
    if (data == reply.end() || !data->is_array()) return friends;
    for (const VD_JObject& element : *data)
        if (element.is_object()) friends.emplace_back(element, FacebookSdk::settings().graphUrl);
    return friends;
}

void Vondrel::RetrieveFriendsList() {
    StartList(FriendList::Friends);
}

void Vondrel::RetrieveInvitableFriendsList() {
    StartList(FriendList::Invitable);
}

void Vondrel::StartList(FriendList list) {
    // Callers are static, but a sequence needs a component to run on. With no instance in the
    // scene the request is dropped silently.
    if (Vondrel* self = instance()) self->StartSequence(self->RetrieveList(list));
}

engine::Sequence Vondrel::RetrieveList(FriendList list) {
    const bool invitable = list == FriendList::Invitable;
    std::vector<std::string> ids;
    std::string text;
    strFriendsList = "";
    DevLog("Getting friends list");
    const FacebookAccessToken* token = FacebookSdk::CurrentAccessToken();
    engine::HttpClient* client = engine::HttpClient::Current();
    if (!FacebookSdk::IsLoggedIn() || !token || token->tokenString.empty() || !client) {
        DevLog("Facebook is not logged in yet.");
        co_return;
    }
    engine::HttpRequest request;
    request.url = FriendsAddress(invitable, token->tokenString);
    auto reply = std::make_shared<std::optional<engine::HttpResult>>();
    client->Send(std::move(request), [reply](const engine::HttpResult& r) { *reply = r; });
    // A plain pointer in the awaited lambda: the shared one stays with the sequence's frame.
    const std::optional<engine::HttpResult>* slot = reply.get();
    co_await engine::WaitUntil([slot] { return slot->has_value(); });
    const engine::HttpResult& result = **reply;
    if (result.hasError()) {
        std::string error = result.error();
        if (auto body = VD_Json::ParseObjectModel(result.text()); body && body->is_object())
            error = VD_Utility::ParseString(VD_Utility::ParseHashtable(*body, "error"), "message");
        DevLog("Error while getting the friends list : " + error);
        co_return;
    }
    DevLog(invitable ? "Invitable Friends list retrieved" : "Friends list retrieved");
    auto body = VD_Json::ParseObjectModel(result.text());
    for (const FBFriendProfile& person :
         ReadFriends(body && body->is_object() ? *body : VD_JObject::object())) {
        ids.push_back(person.id);
        text += person.id + ",";
        if (!invitable) DevLog("New Friend list added : " + person.name);
    }
    // Both lists are read at once: each builds its own text, so neither takes the other's ids.
    strFriendsList = text;
    if (invitable)
        VD_Profile::InvitableFriendIDs(strFriendsList);
    else
        VD_Profile::FriendIDs(strFriendsList);
}

} // namespace Vondrel
