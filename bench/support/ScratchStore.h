#pragma once
// A preference store in a temporary folder of its own, removed with everything in it (the
// SQLite file and its -wal and -shm files) when the scratch store goes. The process-wide store
// stays open on the removed files until it is pointed elsewhere or the process ends; SQLite
// creates nothing in a folder that is gone.

#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <string>

namespace bench_support {

class ScratchStore {
public:
    explicit ScratchStore(const std::string& prefix) : folder_(prefix) {
        engine::PreferenceStore::UseFile(folder_ / "preferences.sqlite");
    }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    testing_support::TempFolder folder_;
};

} // namespace bench_support
