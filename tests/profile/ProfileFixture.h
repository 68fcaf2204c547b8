#pragma once
// Points the process-wide preference store at a fresh file for each test.

#include "engine/storage/PreferenceStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::PreferenceStore::UseFile(file()); }
    std::filesystem::path file() const { return folder_ / "preferences.sqlite"; }
    // Closes and reopens the store, as a restart of the app would.
    void restart() { engine::PreferenceStore::UseFile(file()); }
    engine::PreferenceStore& store() { return engine::PreferenceStore::Default(); }

private:
    testing_support::TempFolder folder_;
};
