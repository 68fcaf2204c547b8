#include "profile/PlayerProfile.h"

#include <ctime>

bool PlayerProfile::IsFirstRun() {
    return LifeStartTime().empty();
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
