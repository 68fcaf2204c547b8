/*
 * Decides whether a share earns the bonus and reports the result to the player. CreditShare goes
 * by the share_count in the cached player: at 0 or below it requests the credits, and
 * callbackShareReward handles the reply, while above 0 it shows the limit message and sends only a
 * count update.
 */
#include "social/ShareRewards.h"

#include "accounts/VD_PlayerBase.h"
#include "catalog/MyConfigurationsManager.h"
#include "client/VD_ClientUi.h"
#include "client/VD_FailureText.h"
#include "client/VD_Resource.h"
#include "shell/state/GlobalVariables.h"
#include "shell/state/MyUtility.h"

#include <string>

// A missing player, missing custom_data or a count that isn't a number reads as 0, which
// CreditShare takes as not yet rewarded.
int64_t ShareRewards::ShareCount() {
    const auto& player = GlobalVariables::Player();
    if (!player.is_object() || !player.contains("custom_data")) return 0;
    const auto& data = player["custom_data"];
    if (!data.is_object() || !data.contains("share_count")) return 0;
    const auto& count = data["share_count"];
    return count.is_number() ? count.get<int64_t>() : 0;
}

int32_t ShareRewards::ShareBonus() {
    const MyConfigurationsManager* manager = MyConfigurationsManager::instance();
    return manager ? manager->BonusFacebookShare() : 0;
}

void ShareRewards::CreditShare() {
    VD_ClientUi& ui = VD_ClientUi::Current();
    if (ShareCount() <= 0) {
        // The busy sign stays up until callbackShareReward takes it down, which it does on failure
        // as well as success.
        ui.ShowBusy();
        VD_PlayerBase::AddCreditsThenCount(
            ShareBonus(), ShareReason, ShareReason, "share_count",
            [](const engine::HttpResult& r) { return callbackShareReward(r); });
    } else {
        ui.ShowMessage("ID_Warning", "ID_ShareLimitReached", VD_ClientUi::OK, 0, nullptr, true);
        VD_PlayerBase::AddCustomDataField("share_count", 1, nullptr);
    }
}

int ShareRewards::callbackShareReward(const engine::HttpResult& result) {
    VD_ClientUi& ui = VD_ClientUi::Current();
    if (result.hasError()) {
        ui.HideBusy();
        VD_FailureText::Box("ID_Error", result, "The share reward");
        return 0;
    }
    ui.HideBusy();
    // Starts at -1 so that a reply which yields no status is treated as a refusal, not as a
    // success.
    int code = -1;
    VD_Resource::LoadJData(result.text(), code);
    if (code != 200) {
        // A refusal in the server's words, or a short text in the user's language.
        VD_FailureText::Box("ID_Error", result, "The share reward");
        return 0;
    }
    // The amount shown is read from the configuration again, not from the reply.
    ui.ShowMessage(MyUtility::TextWith("ID_Congratulations", ""),
                   MyUtility::TextWith("ID_Reward_ShareFacebook", std::to_string(ShareBonus())),
                   VD_ClientUi::OK, 0, nullptr, false);
    return 0;
}
