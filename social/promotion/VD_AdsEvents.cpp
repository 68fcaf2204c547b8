/*
 * Clears the ten events from one list; an event added to the class needs an entry here too.
 */
#include "social/promotion/VD_AdsEvents.h"

void VD_AdsEvents::ClearAll() {
    for (VD_Event<bool>* e :
         {&onVideoLoaded, &onVideoFailed, &onRewardedVideoLoaded, &onRewardedVideoFailed,
          &onRewardedVideoCancelled, &onRewardedVideoNotReady, &onCoinsRewarded,
          &onInterstitialLoaded, &onInterstitialFailed, &onInterstitialNotReady})
        e->Clear();
}
