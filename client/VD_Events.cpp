/*
 * Turns the Android permission reply into a list of results for the subscribers, and empties the
 * hub. FireAndroidPermissionCallback logs the raw text first, then lets ReadPermissionReply build
 * one list that all handlers share.
 */
#include "client/VD_Events.h"

#include "client/VD_NativeWrapper.h"
#include "client/VD_Utility.h"
#include "engine/core/Log.h"

std::vector<AndroidPermissionRequestResult>
VD_Events::ReadPermissionReply(std::string_view message) {
    std::vector<AndroidPermissionRequestResult> results;
    size_t start = 0;
    // Runs once more than there are bars, so an empty message still gives one default result, and
    // a trailing "|" adds another.
    for (;;) {
        size_t bar = message.find('|', start);
        std::string_view piece = message.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        AndroidPermissionRequestResult r;
        // A piece that is not an object keeps the defaults ("" and 0).
        if (auto object = VD_Json::ParseObjectModel(piece); object && object->is_object()) {
            r.Permission = VD_Utility::ParseString(*object, "Permission");
            r.RawStatus = VD_Utility::ParseInt(*object, "RawStatus");
        }
        results.push_back(std::move(r));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // RawStatus is compared first, so the native query runs only for entries with -1; a piece left
    // at its defaults has 0 and is passed over.
    for (auto& r : results)
        if (r.RawStatus == -1 &&
            !VD_NativeWrapper::ShouldShowRequestPermissionRationale(r.Permission))
            r.NeverAskAgain = true;
    return results;
}

void VD_Events::FireAndroidPermissionCallback(std::string_view message) {
    engine::Log::Info(
        std::string("AndroidPermissions - Response received from requesting native permissions: ") +
        std::string(message));
    // Leaving here spares the parsing and the native queries it may make.
    if (OnAndroidPermissionCallback.Empty()) return;
    auto results = ReadPermissionReply(message);
    // Handlers get a reference to this local list and must copy what they keep.
    OnAndroidPermissionCallback.Fire(results);
}

// A new event in the class needs its own line here.
void VD_Events::ClearAll() {
    onPlayerRefresh.Clear();
    onUserRefresh.Clear();
    onUserRegistered.Clear();
    onUserAuthorised.Clear();
    onConfigurationsLoaded.Clear();
    onUserPublishedPermission.Clear();
    onCancelledLogin.Clear();
    onPhoneVerified.Clear();
    onSMSReceived.Clear();
    onSMSSent.Clear();
    onVerificationCodeReceived.Clear();
    ResumedURLSchemeEvent.Clear();
    onNotificationsUpdated.Clear();
    onServerChanged.Clear();
    onPlayerRefreshFailed.Clear();
    onDashboardRefresh.Clear();
    onAppUpgraded.Clear();
    auctionCreated.Clear();
    auctionBid.Clear();
    inviteAccepted.Clear();
    chatChannelDisconnected.Clear();
    onRotateWheelCompletedEvent.Clear();
    onClanLogoChanged.Clear();
    OnAndroidPermissionCallback.Clear();
}
