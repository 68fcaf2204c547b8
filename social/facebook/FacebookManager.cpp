#include "social/facebook/FacebookManager.h"

#include "accounts/VD_PlayerBase.h"
#include "catalog/Config_Links.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_Config.h"
#include "client/VD_FailureText.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"
#include "profile/VD_Profile.h"
#include "shell/boxes/Box_BusyIndicator.h"
#include "shell/boxes/Box_Message.h"
#include "shell/boxes/Box_Toast.h"
#include "shell/state/GlobalVariables.h"
#include "social/analytics/AnalyticsManager.h"
#include "social/facebook/Vondrel.h"
#include "social/promotion/VD_AdsEvents.h"
#include "text/Localisation.h"

#include <algorithm>

namespace {

// Without a Localisation the identifier itself is returned, so callers always have something to
// show. ELanguage::None selects the lookup that names no language.
std::string Text(std::string_view id, ELanguage language = ELanguage::None) {
    Localisation* localisation = Localisation::instance();
    if (!localisation) return std::string(id);
    return language == ELanguage::None ? localisation->GetText(id)
                                       : localisation->GetText(id, language);
}

// A counter of the cached player's custom data; 0 when absent.
int32_t PlayerCounter(std::string_view name) {
    const auto& player = GlobalVariables::Player();
    if (!player.is_object()) return 0;
    return VD_Utility::ParseInt(VD_Utility::ParseHashtable(player, "custom_data"), name);
}

// Without a configuration the bonus is 0. An invite still earns InviteRewardMin then, because
// InviteReward raises the product to that minimum.
int32_t Bonus(bool share) {
    MyConfigurationsManager* configs = MyConfigurationsManager::instance();
    if (!configs) return 0;
    return share ? configs->BonusFacebookShare() : configs->BonusFacebookInvite();
}

// Pass true for `translate` with localisation identifiers and false with finished text, such as a
// formatted reward or a server message.
void ShowBox(const std::string& title, const std::string& text, bool translate) {
    if (Box_Message* box = Box_Message::instance())
        box->Show(nullptr, title, text, MessageBoxType::OK, -1, translate);
}

void RecordShare() {
    if (AnalyticsManager* analytics = AnalyticsManager::instance()) analytics->AddShareOnFacebook();
}

} // namespace

void FacebookManager::ShareOnFacebook(std::string_view titleID, std::string_view descriptionID) {
    if (!FacebookSdk::IsLoggedIn()) {
        Vondrel::Vondrel::LoginWithFacebook();
        return;
    }
    strTitle = Text(titleID, ELanguage::Myanmar_Zawgyi);
    strDescription = Text(descriptionID, ELanguage::Myanmar_Zawgyi);
    // Stays empty without a configuration; the dialog address then carries no link, because empty
    // fields are left out of it.
    std::string landing;
    if (VD_Config* config = VD_Config::instance())
        landing = config->facebookAppConfig.FB_LandingPage;
    Share(landing);
}

void FacebookManager::ShareRecordOnFacebook(std::string_view title, std::string_view description,
                                            std::string_view shareLink) {
    if (!FacebookSdk::IsLoggedIn()) {
        Vondrel::Vondrel::LoginWithFacebook();
        return;
    }
    strTitle = std::string(title);
    strDescription = std::string(description);
    Share(shareLink);
}

void FacebookManager::Share(std::string_view link) {
    Box_BusyIndicator::ShowInScene();
    // The dialog survives a scene change and this object may not, so the handler holds a Ref and
    // does nothing once the manager is gone.
    engine::Ref<FacebookManager> self(this);
    FacebookSdk::ShareLink(link, strTitle, strDescription, Config_Links::Icon_Link(),
                           [self](const FacebookResult& result) {
                               if (self) self->onShareResult(result);
                           });
    // Counts the attempt, not its outcome. ShareLink can answer before it returns, for example
    // when another dialog is open, so onShareResult may already have run here.
    VD_Profile::ShareCount(VD_Profile::ShareCount() + 1);
}

void FacebookManager::onShareResult(const FacebookResult& result) {
    bSharing = false;
    if (!result.ok()) return;
    RecordShare();
    if (PlayerCounter("share_count") <= 0) {
        Box_BusyIndicator::ShowInScene();
        engine::Ref<FacebookManager> self(this);
        VD_PlayerBase::AddCreditsThenCount(Bonus(true), "facebook_share", "facebook_share",
                                           "share_count", [self](const engine::HttpResult& r) {
                                               return self ? self->callbackUpdateCreditsFBShare(r)
                                                           : 0;
                                           });
    } else {
        ShowBox("ID_Warning", "ID_ShareLimitReached", true);
        VD_PlayerBase::AddCustomDataField("share_count", 1);
    }
}

int FacebookManager::ShowReward(const engine::HttpResult& result, const std::string& text) {
    if (result.hasError()) {
        ShowBox("ID_Error", VD_FailureText::Of(result, "The Facebook reward").text, true);
        return 0;
    }
    Box_BusyIndicator::HideInScene();
    int code = 0;
    VD_Resource::LoadJData(result.text(), code);
    if (code == 200)
        ShowBox(Text("ID_Congratulations"), text, false);
    else // a refusal in the server's words, or a short text in the user's language
        ShowBox("ID_Error", VD_FailureText::Of(result, "The Facebook reward").text, true);
    return code;
}

int FacebookManager::callbackUpdateCreditsFBShare(const engine::HttpResult& result) {
    return ShowReward(result,
                      FormatText(Text("ID_Reward_ShareFacebook"), {std::to_string(Bonus(true))}));
}

void FacebookManager::InviteFriends(std::string_view titleID, std::string_view descriptionID) {
    numFriends = 0;
    if (!FacebookSdk::IsLoggedIn()) {
        Vondrel::Vondrel::LoginWithFacebook();
        bSharing = true;
        return;
    }
    Box_BusyIndicator::ShowInScene();
    strTitle = Text(titleID);
    strDescription = Text(descriptionID);
    engine::Ref<FacebookManager> self(this);
    FacebookSdk::AppRequest(strDescription, {}, "app_non_users", {}, 0, "", "",
                            [self](const FacebookResult& result) {
                                if (self) self->onInviteResult(result);
                            });
    VD_Profile::InviteCount(VD_Profile::InviteCount() + 1);
}

void FacebookManager::onInviteResult(const FacebookResult& result) {
    Box_BusyIndicator::HideInScene();
    if (!result.ok()) return;
    if (AnalyticsManager* analytics = AnalyticsManager::instance())
        analytics->AddFacebookFriendsInvited();
    if (PlayerCounter("invite_count") > 1) {
        if (Box_Toast* toast = Box_Toast::instance()) toast->Show("ID_InviteLimitReached", true);
        VD_PlayerBase::AddCustomDataField("invite_count", 1);
    } else {
        numFriends = static_cast<int32_t>(result.to.size());
        Box_BusyIndicator::ShowInScene();
        engine::Ref<FacebookManager> self(this);
        VD_PlayerBase::AddCreditsThenCount(
            InviteReward(Bonus(false), numFriends), "facebook_invite", "facebook_invite",
            "invite_count", [self](const engine::HttpResult& r) {
                return self ? self->callbackUpdateCreditsFBInvite(r) : 0;
            });
    }
}

int FacebookManager::callbackUpdateCreditsFBInvite(const engine::HttpResult& result) {
    // The amount is worked out again with the formula used for the credit request; change both
    // together, or the message will name another sum than the one asked for.
    return ShowReward(result, FormatText(Text("ID_Reward_FriendsInvited"),
                                         {std::to_string(numFriends),
                                          std::to_string(InviteReward(Bonus(false), numFriends))}));
}

void FacebookManager::ShareScoresOnFacebook(int32_t score) {
    if (!FacebookSdk::IsLoggedIn()) {
        Vondrel::Vondrel::LoginWithFacebook();
        return;
    }
    strTitle = Text("ID_NewHighscore");
    strDescription = FormatText(Text("ID_FBShareScores"), {std::to_string(score)});
    Box_BusyIndicator::ShowInScene();
    engine::Ref<FacebookManager> self(this);
    // This share uses its own handler: no counter limits it, and the credit request has no
    // callback, so no reward box follows from here.
    FacebookSdk::ShareLink(Config_Links::GetStoreLink(), strTitle, strDescription,
                           Config_Links::Icon_Link(), [self](const FacebookResult& result) {
                               if (!self) return;
                               self->bSharing = false;
                               if (!result.ok()) return;
                               std::string sku;
                               if (VD_Config* config = VD_Config::instance()) sku = config->appSKU;
                               VD_PlayerBase::AddCredits(Bonus(false), "share_scores", sku);
                               RecordShare();
                           });
}

void FacebookManager::OnEnable() {
    // Drops an earlier registration first, so that enabling twice in a row does not credit one
    // video twice.
    VD_AdsEvents::onCoinsRewarded.Remove(coinsRewarded_);
    engine::Ref<FacebookManager> self(this);
    coinsRewarded_ = VD_AdsEvents::onCoinsRewarded.Add([self](bool value) {
        if (self) self->OnCoinsRewarded(value);
    });
}

void FacebookManager::OnDisable() {
    VD_AdsEvents::onCoinsRewarded.Remove(coinsRewarded_);
    coinsRewarded_ = 0;
}

void FacebookManager::OnCoinsRewarded(bool) {
    // VideoReward supplies both the number shown and the credits requested, which keeps the two
    // equal.
    ShowBox(Text("ID_Successful"),
            FormatText(Text("ID_Reward_Video"), {std::to_string(VideoReward)}), false);
    VD_PlayerBase::AddCredits(VideoReward, "rewarded_1000", "video");
}

int32_t FacebookManager::InviteReward(int32_t bonus, int32_t friends) {
    // Multiplied in 64 bits so that a large bonus cannot overflow before the limits apply. With a
    // bonus of 2000, 2 friends give 4000 and so 5000, 10 give 20000, and 60 give 120000 and so
    // 100000. No friends also gives 5000.
    const int64_t amount = static_cast<int64_t>(bonus) * friends;
    return static_cast<int32_t>(std::clamp<int64_t>(amount, InviteRewardMin, InviteRewardMax));
}

std::string FacebookManager::FormatText(std::string text, std::initializer_list<std::string> args) {
    size_t index = 0;
    // "{0} friends, {1} credits" with "3" and "6000" becomes "3 friends, 6000 credits". The search
    // resumes behind the inserted text, so an argument that contains its own mark cannot loop
    // forever. A mark without an argument stays in the text.
    for (const std::string& arg : args) {
        const std::string mark = "{" + std::to_string(index++) + "}";
        for (size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + arg.size()))
            text.replace(at, mark.size(), arg);
    }
    return text;
}
