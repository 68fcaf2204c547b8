#pragma once
// Damages a preference store while it is open: another connection first folds the write-ahead
// log into the file, so the store's next read goes to the file instead of to its cache.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

inline void FoldLogIntoFile(const std::filesystem::path& store) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Every read of the open store then fails: its table's pages are scrambled.
inline void BreakOpenStore(const std::filesystem::path& store) {
    FoldLogIntoFile(store);
    std::fstream f(store, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    const std::string garbage(4096, '\xFF');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

} // namespace testing_support
