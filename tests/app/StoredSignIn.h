#pragma once
// A user signed in on an earlier run, in a preference file for the real program: with no server
// to answer, the sign-on box opens the main screen from the stored sign-in, and the
// configurations fetched just now are read back, nothing asked for.

#include "engine/storage/PreferenceStore.h"

#include <ctime>
#include <filesystem>

namespace window_run {

inline void StoreSignIn(const std::filesystem::path& prefs) {
    engine::PreferenceStore store(prefs);
    store.SetString("User", R"({"_id":{"$oid":"u-1"},"name":"Aye"})");
    store.SetString("Player", R"({"_id":{"$oid":"p-1"},"name":"Aye"})");
    store.SetString("AccessToken", "stored-token-1");
    store.SetString("LifeStartTime", "2026-01-01T00:00:00Z");
    char now[32];
    const std::time_t t = std::time(nullptr);
    std::strftime(now, sizeof now, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    store.SetString("ConfigLastUpdateTime", now);
}

} // namespace window_run
