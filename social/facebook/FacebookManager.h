#pragma once
// The application's Facebook share, invite and reward flows: a share or an invite earns
// credits, within the limits the player's server-side counters keep ("share_count",
// "invite_count"); the local counters count the dialogs opened.

#include "client/VD_Event.h"
#include "client/VD_Resource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Singleton.h"
#include "social/facebook/FacebookSdk.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class FacebookManager : public engine::Behaviour {
    ENGINE_COMPONENT(FacebookManager)
public:
    static constexpr int32_t InviteRewardMin = 5000;
    static constexpr int32_t InviteRewardMax = 100000;
    static constexpr int32_t VideoReward = 10000;

    std::string strTitle;
    std::string strDescription;
    bool bSharing = false;
    int32_t numFriends = 0;

    static FacebookManager* instance() {
        return engine::SceneSingleton<FacebookManager>::instance();
    }

    // Localisation identifiers of the title and the description.
    void ShareOnFacebook(std::string_view titleID, std::string_view descriptionID);
    // A share record's post: its title, description and platform link (the share-record
    // variant; the record's owner passes the three).
    void ShareRecordOnFacebook(std::string_view title, std::string_view description,
                               std::string_view shareLink);
    void ShareScoresOnFacebook(int32_t score);
    void InviteFriends(std::string_view titleID, std::string_view descriptionID);

    void onShareResult(const FacebookResult& result);
    void onInviteResult(const FacebookResult& result);
    int callbackUpdateCreditsFBShare(const engine::HttpResult& result);
    int callbackUpdateCreditsFBInvite(const engine::HttpResult& result);
    // The advert service's coins-rewarded event, heard while enabled.
    void OnCoinsRewarded(bool value);
    void OnEnable() override;
    void OnDisable() override;

    // Bonus times friends, kept within 5000 and 100000.
    static int32_t InviteReward(int32_t bonus, int32_t friends);
    // "{0}", "{1}" … of `text` replaced by the arguments.
    static std::string FormatText(std::string text, std::initializer_list<std::string> args);

private:
    void Share(std::string_view link);
    VD_Event<bool>::Id coinsRewarded_ = 0;
    int ShowReward(const engine::HttpResult& result, const std::string& text);
};
