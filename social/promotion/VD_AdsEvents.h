#pragma once
// Outcomes of an advertising service (video, rewarded video and interstitial adverts). No service
// is attached to this app, so nothing here fires them; listeners (the Facebook layer's reward)
// subscribe all the same.

#include "client/VD_Event.h"

class VD_AdsEvents {
public:
    static inline VD_Event<bool> onVideoLoaded;
    static inline VD_Event<bool> onVideoFailed;
    static inline VD_Event<bool> onRewardedVideoLoaded;
    static inline VD_Event<bool> onRewardedVideoFailed;
    static inline VD_Event<bool> onRewardedVideoCancelled;
    static inline VD_Event<bool> onRewardedVideoNotReady;
    static inline VD_Event<bool> onCoinsRewarded;
    static inline VD_Event<bool> onInterstitialLoaded;
    static inline VD_Event<bool> onInterstitialFailed;
    static inline VD_Event<bool> onInterstitialNotReady;

    static void FireVideoLoadedEvent(bool value) { onVideoLoaded.Fire(value); }
    static void FireVideoFailedEvent(bool value) { onVideoFailed.Fire(value); }
    static void FireRewardedVideoLoadedEvent(bool value) { onRewardedVideoLoaded.Fire(value); }
    static void FireRewardedVideoFailedEvent(bool value) { onRewardedVideoFailed.Fire(value); }
    static void FireRewardedVideoCancelledEvent(bool value) {
        onRewardedVideoCancelled.Fire(value);
    }
    static void FireRewardedVideoNotReadyEvent(bool value) { onRewardedVideoNotReady.Fire(value); }
    static void FireCoinsRewardedEvent(bool value) { onCoinsRewarded.Fire(value); }
    static void FireInterstitialLoadedEvent(bool value) { onInterstitialLoaded.Fire(value); }
    static void FireInterstitialFailedEvent(bool value) { onInterstitialFailed.Fire(value); }
    static void FireInterstitialNotReadyEvent(bool value) { onInterstitialNotReady.Fire(value); }

    static void ClearAll();
};
