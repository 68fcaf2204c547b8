#pragma once
// The app's own settings: language, first-run marker, volumes and mutes, sync flags; and the
// reset that wipes the whole store.

#include "profile/BaseProfile.h"
#include "profile/ProfileKeys.h"

class PlayerProfile : public BaseProfile {
public:
    LORRA_PROFILE_TEXT(Language, "Language")
    LORRA_PROFILE_TEXT(LifeStartTime, "LifeStartTime")
    LORRA_PROFILE_BOOL(MuteMusic, "MuteMusic")
    LORRA_PROFILE_BOOL(MuteSFX, "MuteSFX")
    LORRA_PROFILE_FLOAT(VolumeSFX, "VolumeSFX")
    LORRA_PROFILE_FLOAT(VolumeMusic, "VolumeMusic")
    LORRA_PROFILE_BOOL(NeedSync, "NeedSync")
    LORRA_PROFILE_BOOL(AudioGroupsSynced, "AudioGroupsSynced")
    LORRA_PROFILE_BOOL(AudioContentsSynced, "AudioContentsSynced")
    LORRA_PROFILE_TEXT(LastLoginTime, "LastLoginTime")
    // The grown-ups' gate is on for every new install; a parent may turn it off.
    LORRA_PROFILE_BOOL(ParentalGateOff, "ParentalGateOff")

    // First run: the store answered that no reset has completed yet ("LifeStartTime" missing
    // or empty). A store that could not answer is no first run: a reset would erase it.
    static bool IsFirstRun();

    // Erases every key of the store, then writes the first-run values.
    static void ClearSavedData();
};
