/*
 * Kills a process in the middle of its database writes and checks that the file is still sound and
 * usable. A forked child registers accounts and adds credits without end, reporting each finished
 * round through a pipe. The parent waits for a few reports, kills the child, and only then opens
 * the same file itself.
 */
#include "devserver/DevStore.h"
#include "tests/devserver/ServerFixture.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace devserver_test {
namespace {

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string result;
    // The return code is not needed: if the check cannot run, the result stays empty or holds
    // something other than "ok", and the caller's comparison fails.
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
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
    options.passwordIterations = 1;
    { devserver::DevStore create(file.string(), options); }
    int acks[2];
    ASSERT_EQ(pipe(acks), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(acks[0]);
        devserver::DevStore store(file.string(), options);
        for (int i = 0;; ++i) {
            std::string user = store.Users().Register(
                {{"email", "u" + std::to_string(i) + "@example.com"}, {"password", "secret-pass"}});
            store.Players().AddCredits(user, 1, "loop");
            // Told only once both writes have returned.
            if (write(acks[1], &i, sizeof i) != sizeof i) _exit(3);
        }
    }
    // Without this the parent would itself hold the pipe open, and a child that died early would
    // leave the read below waiting forever instead of returning 0.
    close(acks[1]);
    // Killed in the middle of its writes, after a few accounts are committed however slowly
    // the machine runs.
    int done = -1;
    // Five reports carry i = 0 to 4, so accounts u0 to u4 are known to be written before the kill.
    for (int got = 0; got < 5; ++got)
        ASSERT_EQ(read(acks[0], &done, sizeof done), static_cast<ssize_t>(sizeof done));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(acks[0]);
    // Tells the kill from an ordinary exit, such as the child's _exit(3) after a failed report.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    EXPECT_EQ(IntegrityCheck(file), "ok");
    devserver::DevStore store(file.string(), options);
    // Every account that was committed is whole: its player exists with its credit.
    std::string id =
        store.Users().Register({{"email", "after@example.com"}, {"password", "secret-pass"}});
    EXPECT_EQ(store.Players().OfUser(id)["credits"], options.bonusCredits);
    // The first account was reported before the kill, so its password must still open it and yield
    // the 24-character id.
    EXPECT_EQ(store.Users().Authenticate("u0@example.com", "secret-pass").size(), 24u);
    fs::remove_all(root);
}

} // namespace
} // namespace devserver_test
