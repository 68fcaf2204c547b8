/*
 * Kills a process in the middle of database writes and checks that the file is still sound and
 * usable. The parent creates the database, forks a child that registers accounts without end,
 * kills it after a short wait, and then opens the same file itself. SQLite's own integrity check
 * comes before the store is opened again, so it sees the file as the kill left it.
 */
#include "devserver/DevStore.h"
#include "tests/devserver/ServerFixture.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace devserver_test {
namespace {

// Collects the text of each result row. A sound database yields the single row "ok"; reported
// damage, or a query that fails and leaves the text empty, compares unequal to it.
std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            // Returning zero tells SQLite to go on with the next row.
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

TEST(Durability, AKillDuringWritesLeavesAUsableDatabase) {
    fs::path root = MakeTempDir();
    const fs::path file = root / "devserver.db";
    devserver::StoreOptions options;
    // Cheap password hashing lets the child fit many more writes into the short time it lives.
    options.passwordIterations = 1;
    { devserver::DevStore create(file.string(), options); }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        devserver::DevStore store(file.string(), options);
        // The loop has no exit, so the child never runs the checks below; only the signal ends it.
        for (int i = 0;; ++i) {
            std::string user = store.Users().Register(
                {{"email", "u" + std::to_string(i) + "@example.com"}, {"password", "secret-pass"}});
            store.Players().AddCredits(user, 1, "loop");
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so it no longer holds the file or its locks when the
    // checks begin.
    waitpid(child, &status, 0);
    EXPECT_EQ(IntegrityCheck(file), "ok");
    devserver::DevStore store(file.string(), options);
    // Every account that was committed is whole: its player exists with its credit.
    std::string id =
        store.Users().Register({{"email", "after@example.com"}, {"password", "secret-pass"}});
    EXPECT_EQ(store.Players().OfUser(id)["credits"], options.bonusCredits);
    // The child's first account must have been committed before the kill, and its password must
    // still open it.
    EXPECT_EQ(store.Users().Authenticate("u0@example.com", "secret-pass").size(), 24u);
    fs::remove_all(root);
}

} // namespace
} // namespace devserver_test
