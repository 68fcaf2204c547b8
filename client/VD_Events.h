#pragma once
// The platform client's own event hub: account, player and permission changes. Every event is a
// class-level multicast list; firing calls the handlers present at that moment, in subscription
// order, on the calling thread. Firing an event without handlers does nothing.

#include "client/AndroidPermissionRequestResult.h"
#include "client/ServerType.h"
#include "client/VD_Event.h"
#include "client/VD_Json.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class VD_Events {
public:
    static inline VD_Event<bool> onPlayerRefresh;
    static inline VD_Event<bool> onUserRefresh;
    static inline VD_Event<bool> onUserRegistered;
    static inline VD_Event<bool> onUserAuthorised;
    static inline VD_Event<bool> onConfigurationsLoaded;
    static inline VD_Event<bool> onUserPublishedPermission;
    static inline VD_Event<bool> onCancelledLogin;
    static inline VD_Event<const std::string&> onPhoneVerified;
    static inline VD_Event<const std::string&> onSMSReceived;
    static inline VD_Event<const std::string&> onSMSSent;
    static inline VD_Event<const std::string&> onVerificationCodeReceived;
    static inline VD_Event<const VD_Table&> ResumedURLSchemeEvent;
    static inline VD_Event<int32_t> onNotificationsUpdated;
    static inline VD_Event<ServerType> onServerChanged;
    static inline VD_Event<bool> onPlayerRefreshFailed;
    static inline VD_Event<bool> onDashboardRefresh;
    static inline VD_Event<bool> onAppUpgraded;
    static inline VD_Event<bool> auctionCreated;
    static inline VD_Event<bool> auctionBid;
    static inline VD_Event<bool> inviteAccepted;
    static inline VD_Event<bool> chatChannelDisconnected;
    static inline VD_Event<int32_t> onRotateWheelCompletedEvent;
    static inline VD_Event<const std::shared_ptr<engine::render::Texture>&> onClanLogoChanged;
    static inline VD_Event<const std::vector<AndroidPermissionRequestResult>&>
        OnAndroidPermissionCallback;

    static void FirePlayerRefreshEvent(bool value) { onPlayerRefresh.Fire(value); }
    static void FireUserRefreshEvent(bool value) { onUserRefresh.Fire(value); }
    static void FireUserRegisteredEvent(bool value) { onUserRegistered.Fire(value); }
    static void FireUserAuthorisedEvent(bool value) { onUserAuthorised.Fire(value); }
    static void FireConfigurationsLoaded(bool value) { onConfigurationsLoaded.Fire(value); }
    static void FireUserPublishedPermissionEvent(bool value) {
        onUserPublishedPermission.Fire(value);
    }
    static void FireOnCancelledLogin(bool value) { onCancelledLogin.Fire(value); }
    static void FirePhoneVerifiedEvent(const std::string& number) { onPhoneVerified.Fire(number); }
    static void FireSMSReceived(const std::string& message) { onSMSReceived.Fire(message); }
    static void FireSMSSent(const std::string& message) { onSMSSent.Fire(message); }
    static void FireVerificationCodeReceived(const std::string& message) {
        onVerificationCodeReceived.Fire(message);
    }
    static void FireResumedURLSchemeEvent(const VD_Table& table) {
        ResumedURLSchemeEvent.Fire(table);
    }
    static void FireNotificationsUpdated(int32_t count) { onNotificationsUpdated.Fire(count); }
    static void FireOnServerChanged(ServerType type) { onServerChanged.Fire(type); }
    static void FirePlayerRefreshFailedEvent(bool value) { onPlayerRefreshFailed.Fire(value); }
    static void FireDashboardRefreshEvent(bool value) { onDashboardRefresh.Fire(value); }
    static void FireOnAppUpgraded(bool value) { onAppUpgraded.Fire(value); }
    static void FireAuctionCreatedEvent(bool value) { auctionCreated.Fire(value); }
    static void FireAuctionBidEvent(bool value) { auctionBid.Fire(value); }
    static void FireInviteAccepted(bool value) { inviteAccepted.Fire(value); }
    static void FireChatChannelDisconnected(bool value) { chatChannelDisconnected.Fire(value); }
    static void FireRotateWheelCompletedEvent(int32_t value) {
        onRotateWheelCompletedEvent.Fire(value);
    }
    static void FireClanLogoChanged(const std::shared_ptr<engine::render::Texture>& picture) {
        onClanLogoChanged.Fire(picture);
    }

    // The Android side's permission reply: pieces split at "|", each a JSON object with
    // "Permission" and "RawStatus"; a denied one that needs no rationale any more is marked
    // NeverAskAgain. Dropped when nobody listens.
    static void FireAndroidPermissionCallback(std::string_view message);
    // The reply's results without firing (the reader of the message above).
    static std::vector<AndroidPermissionRequestResult>
    ReadPermissionReply(std::string_view message);

    // Drops every handler of every event (tests, quit).
    static void ClearAll();
};
