#pragma once
// Makes a preference store fail every write of one key, as a full disk or a damaged page would:
// a trigger added from a connection of its own, so the store itself is used as it is.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace testing_support {

inline void RefuseWritesOf(const std::filesystem::path& store, const std::string& key) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    for (const char* event : {"INSERT", "UPDATE"}) {
        std::string sql = std::string("CREATE TRIGGER refuse_") + event + " BEFORE " + event +
                          " ON preferences WHEN NEW.key = '" + key +
                          "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
}

} // namespace testing_support
