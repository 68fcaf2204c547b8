#include "profile/PlayerProfile.h"

#include "engine/storage/PreferenceStore.h"

#include <ctime>

bool PlayerProfile::IsFirstRun() {
    using Read = engine::PreferenceStore::Read;
    std::string started;
    switch (engine::PreferenceStore::Default().ReadString("LifeStartTime", started)) {
    case Read::Absent:
        return true;
    case Read::Value:
        return started.empty();
    case Read::Failed:
        break;
    }
    return false;
}

void PlayerProfile::ClearSavedData() {
    DeleteAllValues();
    // The first-run marker goes last: a crash part-way through leaves a first run, and the
    // next start repeats the whole reset instead of keeping volumes of 0.
    VolumeSFX(0.8f);
    VolumeMusic(0.1f);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    LifeStartTime(text);
}
