/*
 * Drives PreferenceStore on real SQLite files: values of three kinds by key, batches, file modes,
 * reopening and the choice of the default path. Much of it concerns failure, and the tests keep
 * three outcomes apart: a damaged file is set aside and an empty store takes its place, a locked
 * or otherwise unopenable one is left alone while writes are refused, and a folder that cannot be
 * made leaves the session in memory. SetAsidePath, IsOpen and the captured log show which outcome
 * was taken. Forked processes hold locks or are killed while writing, with pipes to keep them in
 * step with the test.
 */
#include "engine/storage/PreferenceStore.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/BreakStore.h"
#include "tests/support/RefuseWrites.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <csignal>
#include <fstream>
#include <thread>

namespace {

using engine::PreferenceStore;
using testing_support::TempFolder;

// Permission bits without the file type. A path that cannot be examined gives 0, which matches
// none of the modes expected here.
unsigned modeOf(const std::filesystem::path& p) {
    struct stat info {};
    if (::stat(p.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    // Must stay above `file`: members are initialised in the order of declaration, and `file` is
    // built from this one.
    TempFolder folder;
    // The folder "prefs" is not created here, so the store has to make it.
    std::filesystem::path file = folder / "prefs" / "preferences.sqlite";
};

TEST_F(PreferenceStoreTest, EachKindReadsBackAndMissingKeysGiveTheFallback) {
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("none", 7), 7);
    EXPECT_EQ(store.GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("none", "dflt"), "dflt");
    EXPECT_FALSE(store.HasKey("none"));

    // Both ends of the 32-bit range, which would show a narrowing or a lost sign.
    ASSERT_TRUE(store.SetInt("min", INT32_MIN));
    ASSERT_TRUE(store.SetInt("max", INT32_MAX));
    // 0.1 has no exact binary form, and the comparison below is exact, so even a rounding in the
    // last bit on the way through the store would fail.
    ASSERT_TRUE(store.SetFloat("f", 0.1f));
    ASSERT_TRUE(store.SetFloat("tiny", FLT_MIN));
    const std::string myanmar = "\xe1\x80\x80\xe1\x80\xb1\xe1\x80\xac"; // three code points
    // Five bytes with a zero and a line feed inside; a store that treated the value as a C string
    // would return just "a".
    const std::string binary("a\0b\nc", 5);
    ASSERT_TRUE(store.SetString("my", myanmar));
    ASSERT_TRUE(store.SetString("bin", binary));
    ASSERT_TRUE(store.SetString("empty", ""));

    EXPECT_EQ(store.GetInt("min"), INT32_MIN);
    EXPECT_EQ(store.GetInt("max"), INT32_MAX);
    EXPECT_EQ(store.GetFloat("f"), 0.1f);
    EXPECT_EQ(store.GetFloat("tiny"), FLT_MIN);
    EXPECT_EQ(store.GetString("my"), myanmar);
    EXPECT_EQ(store.GetString("bin"), binary);
    // An empty text is a stored value, not a missing key.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "dflt"), "");
}

// The kinds are not converted into one another: the text "12" does not read as the number 12, nor
// the integer 3 as 3.0. Setting a key again with another kind replaces the old value, so the
// getter of the earlier kind then gives its fallback.
TEST_F(PreferenceStoreTest, AKeyHoldingAnotherKindReadsAsTheFallback) {
    PreferenceStore store(file);
    store.SetString("k", "12");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k", -1), -1);
    store.SetInt("k", 3);
    EXPECT_EQ(store.GetString("k", "x"), "x");
    EXPECT_EQ(store.GetFloat("k", -1), -1);
    store.SetFloat("k", 2.5f);
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k"), 2.5f);
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopenAndDeletesToo) {
    {
        // The inner scope closes the store, so the next one has to read its values from the file.
        PreferenceStore store(file);
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.SetFloat("c", 3.25f);
        store.SetString("gone", "x");
        store.DeleteKey("gone");
    }
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_EQ(store.GetString("b"), "two");
        EXPECT_EQ(store.GetFloat("c"), 3.25f);
        EXPECT_FALSE(store.HasKey("gone"));
        // Checked by the third store below, so the clearing must reach the file and not just this
        // object.
        EXPECT_TRUE(store.DeleteAll());
    }
    PreferenceStore store(file);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("b"));
    // Clearing removes the values but leaves a store that still takes new ones.
    EXPECT_TRUE(store.SetInt("a", 5));
    EXPECT_EQ(store.GetInt("a"), 5);
}

TEST_F(PreferenceStoreTest, KeysAreDataNotSql) {
    PreferenceStore store(file);
    // Pasted into a statement, the quote would end the literal and the rest would drop the table.
    // The second key then shows that the table still stands.
    const std::string key = "x'); DROP TABLE preferences; --";
    store.SetString(key, "v");
    store.SetString("other", "w");
    EXPECT_EQ(store.GetString(key), "v");
    EXPECT_EQ(store.GetString("other"), "w");
}

TEST_F(PreferenceStoreTest, FileAndTheFoldersItCreatesAreOwnerOnly) {
    {
        PreferenceStore store(file);
        store.SetString("AccessToken", "t");
        EXPECT_EQ(modeOf(file), 0600u);
        // The write-ahead log holds recently written values in the clear, the token among them, so
        // it needs the same mode as the main file. It is looked at while the store is open, as
        // SQLite normally deletes it on the last close.
        EXPECT_EQ(modeOf(file.string() + "-wal"), 0600u);
        EXPECT_EQ(modeOf(file.parent_path()), 0700u);
    }
    // A file left readable by others is tightened on the next open.
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    PreferenceStore store(file);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(store.GetString("AccessToken"), "t");
}

// A way of spoiling a closed store file. The lambdas below capture nothing, which is what lets
// them convert to a plain function pointer.
struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path&);
};

// Opened for both reading and writing, the file is not truncated, so the bytes outside the written
// range stay as they were. The file must already exist, since this mode does not create one.
void overwrite(const std::filesystem::path& file, std::streamoff at, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const Damage kDamages[] = {
    {"NotADatabase",
     [](const std::filesystem::path& f) {
         // The temporary stream closes at the end of the statement, so the text is on file before
         // the store is opened.
         std::ofstream(f, std::ios::trunc) << "this is not a preference store at all, honestly";
     }},
    {"HeaderWiped", [](const std::filesystem::path& f) { overwrite(f, 0, std::string(100, 'Z')); }},
    {"PagesScrambled",
     [](const std::filesystem::path& f) {
         // Taken first, as the loop below needs the size to stop before the end of the file.
         auto size = static_cast<std::streamoff>(std::filesystem::file_size(f));
         // Starts at 4096, so the first block and the database header in it stay intact: the file
         // still looks like SQLite and the damage shows only further in. In a file of 12288 bytes
         // the blocks at 4096 and 8192 are hit.
         for (std::streamoff at = 4096; at + 512 < size; at += 4096)
             overwrite(f, at + 8, std::string(512, '\xA5'));
     }},
};

// Shows the kind of damage in test output instead of the bytes of two pointers.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedStoreTest : public ::testing::TestWithParam<Damage> {};

// Fills a store, closes it, spoils the file and opens it again. The new store must be empty and
// usable, and the spoiled file must survive unchanged under the path that SetAsidePath gives.
TEST_P(DamagedStoreTest, IsSetAsideAndTheStoreStartsEmpty) {
    TempFolder folder;
    auto file = folder / "preferences.sqlite";
    {
        PreferenceStore store(file);
        // 400 values of 200 bytes are 80000 bytes, so the file has many blocks beyond the first
        // for PagesScrambled to hit.
        for (int i = 0; i < 400; ++i)
            store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    // Fold the log into the main file so the damage reaches the pages that are read.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    { PreferenceStore store(file); }
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    GetParam().apply(file);
    // Read before the store opens the file, so that the copy set aside can be compared with it
    // byte for byte.
    auto damaged = engine::Files::ReadAll(file);
    ASSERT_TRUE(damaged);

    engine::LogCapture log;
    PreferenceStore store(file);
    // key1 was written above, so its absence shows that this is a new store and not the old one
    // partly read.
    EXPECT_FALSE(store.HasKey("key1"));
    EXPECT_TRUE(store.SetInt("fresh", 1));
    EXPECT_EQ(store.GetInt("fresh"), 1);
    ASSERT_FALSE(store.SetAsidePath().empty());
    EXPECT_EQ(engine::Files::ReadAll(store.SetAsidePath()), damaged);
    EXPECT_TRUE(log.Contains("set aside as " + store.SetAsidePath().string()));
    // The file that takes the place of the damaged one must be owner-only as well.
    EXPECT_EQ(modeOf(file), 0600u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStoreTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, ASoundStoreIsNotSetAside) {
    { PreferenceStore(file).SetInt("a", 1); }
    engine::LogCapture log;
    // The counterpart of the damage tests: a store that was closed normally must not be taken for
    // a damaged one.
    PreferenceStore store(file);
    EXPECT_TRUE(store.SetAsidePath().empty());
    EXPECT_EQ(log.Count("damaged"), 0u);
}

TEST_F(PreferenceStoreTest, AnUncreatableFolderKeepsTheSessionInMemory) {
    std::filesystem::create_directories(folder.path());
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    engine::LogCapture log;
    // The parent of the store's path is a regular file, so neither the folder nor the database can
    // be made there.
    PreferenceStore store(folder / "blocker" / "preferences.sqlite");
    EXPECT_TRUE(log.Contains("kept in memory"));
    // Unlike a store that is locked, this one takes writes and reads them back while it lives.
    EXPECT_TRUE(store.SetString("k", "v"));
    EXPECT_EQ(store.GetString("k"), "v");
    // Nothing was renamed: the obstacle is no damaged store.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "blocker"));
}

// Another process holding the store under an exclusive lock until told to let go.
class LockHolder {
public:
    // Forks the process that takes the lock and returns once that process has reported back. The
    // pipe `ready` carries one byte, whether the lock was taken; `release` carries nothing, as
    // closing it is the signal to stop.
    explicit LockHolder(const std::filesystem::path& file) {
        int ready[2], release[2];
        // On this return pid_ and release_ keep -1 and held_ stays 0, so Holding gives false and
        // Release does nothing.
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // The child uses SQLite directly, so the lock does not depend on how PreferenceStore
            // opens its file.
            sqlite3* db = nullptr;
            // Exclusive locking mode keeps even readers out, and a pending write makes sure the
            // lock is taken now.
            char held =
                sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db,
                             "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                             "INSERT OR REPLACE INTO preferences VALUES ('held', 1)",
                             nullptr, nullptr, nullptr) == SQLITE_OK;
            // Sent in either case, so the parent does not wait in vain when the lock could not be
            // taken.
            if (::write(ready[1], &held, 1) != 1) ::_exit(2);
            char c;
            // The read returns 0 when the parent closes its end. That works because the child
            // closed its own copy of the writing end above; a signal that interrupts the read just
            // repeats it.
            while (::read(release[0], &c, 1) < 0 && errno == EINTR) {
            }
            // Takes back the row 'held', so the store is afterwards as it was before. A test
            // checks that the key is absent.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        // A child that dies before it reports makes the read return 0, as the parent has closed
        // its own writing end, and held_ then becomes 0.
        if (pid_ < 0 || ::read(ready[0], &held_, 1) != 1) held_ = 0;
        ::close(ready[0]);
    }
    ~LockHolder() { Release(); }
    // Not copyable: the object owns a pipe end and a child process, and a copy would close and
    // wait for them a second time.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Whether the child got the lock at the start. Release does not reset it.
    bool Holding() const { return held_ != 0; }
    // Ends the other process, and with it the lock.
    void Release() {
        // Closing the pipe comes before the wait, since the child ends only when its read returns.
        // After waitpid the lock is gone. Both members are then -1, so the destructor may call
        // this again after a test did.
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    char held_ = 0;
};

// Looks for the mark ".damaged-" in the names, which finds a file set aside by any store object in
// this folder, not just by the one at hand.
bool anythingSetAside(const std::filesystem::path& folder) {
    for (auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().find(".damaged-") != std::string::npos) return true;
    return false;
}

TEST_F(PreferenceStoreTest, AStoreLockedByAnotherProcessIsLeftAloneAndRefusesWrites) {
    { PreferenceStore(file).SetString("AccessToken", "t"); }
    // The store above has already been closed at the end of its block, so the child can get the
    // exclusive lock.
    LockHolder other(file);
    ASSERT_TRUE(other.Holding());
    engine::LogCapture log;
    {
        // A wait of 600 ms keeps the test short, since the lock is held for the whole block and
        // the opening has to give up.
        PreferenceStore store(file, std::chrono::milliseconds(600));
        EXPECT_FALSE(store.IsOpen());
        EXPECT_NE(store.OpenFailure().find("locked"), std::string::npos) << store.OpenFailure();
        EXPECT_TRUE(store.SetAsidePath().empty());
        EXPECT_TRUE(log.Contains("is locked by another process; waiting"));
        EXPECT_TRUE(log.Contains("it is left as it is"));
        // Reads give the fallback; writes, deletes and the clearing are refused, and said so.
        EXPECT_EQ(store.GetString("AccessToken", "none"), "none");
        EXPECT_FALSE(store.HasKey("AccessToken"));
        std::string read = "untouched";
        // GetString gives its fallback for a missing key and for a failed read alike. ReadString
        // tells them apart, and on failure it leaves the caller's string as it was.
        EXPECT_EQ(store.ReadString("AccessToken", read), PreferenceStore::Read::Failed);
        EXPECT_EQ(read, "untouched");
        EXPECT_FALSE(store.SetString("User", "u"));
        EXPECT_TRUE(log.Contains("Preference \"User\" was not stored: the preference store"));
        // A batch is refused like a single value, even though its key has nothing to do with what
        // is stored.
        EXPECT_FALSE(store.SetMany({PreferenceStore::Entry::Int("a", 1)}));
        EXPECT_FALSE(store.DeleteKey("AccessToken"));
        EXPECT_FALSE(store.DeleteAll());
    }
    EXPECT_FALSE(anythingSetAside(file.parent_path()));
    other.Release();
    // With the lock gone the old token is back. "User" is absent because the refused write was not
    // kept for later, and "held" because the other process rolled back.
    PreferenceStore store(file);
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.GetString("AccessToken"), "t");
    EXPECT_FALSE(store.HasKey("User"));
    EXPECT_FALSE(store.HasKey("held"));
}

TEST_F(PreferenceStoreTest, AStoreUnlockedWhileWaitingOpensWithItsValues) {
    { PreferenceStore(file).SetString("AccessToken", "t"); }
    LockHolder other(file);
    ASSERT_TRUE(other.Holding());
    engine::LogCapture log;
    std::unique_ptr<PreferenceStore> store;
    // The constructor blocks while the file is locked, so it runs in its own thread and this one
    // stays free to release the lock.
    std::thread opening([&] { store = std::make_unique<PreferenceStore>(file); });
    // Let go only once the store has met the lock, so the wait itself is what is tested.
    for (int i = 0; i < 3000 && !log.Contains("is locked by another process"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop gives up after 3000 rounds of 10 ms, about 30 seconds, so a store that did not meet
    // the lock fails here instead of hanging the test.
    EXPECT_TRUE(log.Contains("is locked by another process"));
    // Has to come before the join: the other way round, the opening could not succeed, as the lock
    // would be held for as long as it waits.
    other.Release();
    opening.join();
    // `store` is set by the other thread, so it is read only after the join.
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->IsOpen()) << store->OpenFailure();
    EXPECT_TRUE(store->SetAsidePath().empty());
    EXPECT_EQ(store->GetString("AccessToken"), "t");
    EXPECT_TRUE(store->SetString("User", "u"));
    EXPECT_FALSE(anythingSetAside(file.parent_path()));
}

TEST_F(PreferenceStoreTest, AFailureThatIsNoDamageLeavesTheFileAsItIs) {
    { PreferenceStore(file).SetString("AccessToken", "t"); }
    // Its write-ahead log cannot be made: the store cannot open, but nothing in it is wrong.
    std::filesystem::create_directory(file.string() + "-wal");
    engine::LogCapture log;
    {
        // SQLite needs a file under the name that the folder now occupies. A short wait is enough,
        // as nothing will clear the obstacle meanwhile.
        PreferenceStore store(file, std::chrono::milliseconds(300));
        EXPECT_FALSE(store.IsOpen());
        EXPECT_TRUE(store.SetAsidePath().empty());
        EXPECT_FALSE(store.SetString("User", "u"));
    }
    EXPECT_FALSE(anythingSetAside(file.parent_path()));
    EXPECT_EQ(log.Count("damaged"), 0u);
    // With the obstacle gone the same file opens, and the token in it shows that nothing was lost
    // or replaced.
    std::filesystem::remove(file.string() + "-wal");
    EXPECT_EQ(PreferenceStore(file).GetString("AccessToken"), "t");
}

// Damage done to the file while the store is open.
struct LateDamage {
    const char* name;
    // Runs while a store has the file open, so it must change the file in place: putting a new
    // file under the name would leave the store reading the old one.
    void (*apply)(const std::filesystem::path&);
    friend void PrintTo(const LateDamage& d, std::ostream* os) { *os << d.name; }
};

// The rows spoil the second block of 4096 bytes, cut the file to nothing, and overwrite the first
// 100 bytes, which are SQLite's file header.
const LateDamage kLateDamages[] = {
    {"PagesScrambled",
     [](const std::filesystem::path& f) { overwrite(f, 4096, std::string(4096, '\xFF')); }},
    {"Truncated", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); }},
    {"HeaderWiped", [](const std::filesystem::path& f) { overwrite(f, 0, std::string(100, 'Z')); }},
};

class LateDamageTest : public ::testing::TestWithParam<LateDamage> {};

TEST_P(LateDamageTest, AReadThatFailsIsAnErrorNotAMissingKey) {
    TempFolder folder;
    const auto file = folder / "preferences.sqlite";
    // Stays open through the damage, so the failure comes up in a read and not in the opening.
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("AccessToken", "t"));
    std::string read;
    // The sound store first: a key that was not stored is Absent and the stored one is a Value, so
    // the Failed below can only come from the damage.
    ASSERT_EQ(store.ReadString("LifeStartTime", read), PreferenceStore::Read::Absent);
    ASSERT_EQ(store.ReadString("AccessToken", read), PreferenceStore::Read::Value);
    EXPECT_EQ(read, "t");

    // Values still in the write-ahead log could be read from there, and the damage to the main
    // file would go unnoticed.
    testing_support::FoldLogIntoFile(file);
    GetParam().apply(file);

    engine::LogCapture log;
    read = "untouched";
    // The key was not stored, so a sound store would answer Absent. Here the answer cannot be
    // known, and a caller that took it for Absent might write a first value over one that exists.
    EXPECT_EQ(store.ReadString("LifeStartTime", read), PreferenceStore::Read::Failed);
    EXPECT_EQ(read, "untouched");
    EXPECT_TRUE(log.Contains("Preference \"LifeStartTime\" could not be read"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LateDamageTest, ::testing::ValuesIn(kLateDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, SeveralValuesAreStoredTogetherAndSurviveReopen) {
    using Entry = PreferenceStore::Entry;
    {
        PreferenceStore store(file);
        store.SetString("b", "old");
        const std::string text = "new";
        // One batch mixes all three kinds, replaces the existing "b" and stores an empty text
        // under "d".
        EXPECT_TRUE(store.SetMany({Entry::Int("a", -4), Entry::Text("b", text),
                                   Entry::Float("c", 0.25f), Entry::Text("d", "")}));
        // An empty batch has nothing that could fail and counts as stored.
        EXPECT_TRUE(store.SetMany({}));
    }
    PreferenceStore store(file);
    EXPECT_EQ(store.GetInt("a"), -4);
    EXPECT_EQ(store.GetString("b"), "new");
    EXPECT_EQ(store.GetFloat("c"), 0.25f);
    EXPECT_TRUE(store.HasKey("d"));
}

TEST_F(PreferenceStoreTest, AValueThatCannotBeStoredLeavesTheWholeBatchUnwritten) {
    using Entry = PreferenceStore::Entry;
    PreferenceStore store(file);
    store.SetString("Player", "player-old");
    store.SetString("AccessToken", "token-old");
    // "User" is the last entry of the batch below, so the two before it have to be undone when it
    // is refused.
    testing_support::RefuseWritesOf(file, "User");
    engine::LogCapture log;
    EXPECT_FALSE(
        store.SetMany({Entry::Text("Player", "player-new"), Entry::Text("AccessToken", "token-new"),
                       Entry::Text("User", "user-new")}));
    // The message names each key of the batch, not just the refused one, since none of them was
    // stored.
    EXPECT_TRUE(log.Contains("Preferences \"Player\", \"AccessToken\", \"User\" were not stored"));
    EXPECT_EQ(store.GetString("Player"), "player-old");
    EXPECT_EQ(store.GetString("AccessToken"), "token-old");
    EXPECT_FALSE(store.HasKey("User"));
    // The failed batch left no transaction open: the next ones are stored, and kept.
    EXPECT_TRUE(store.SetMany({Entry::Text("Player", "player-2"), Entry::Int("n", 2)}));
    EXPECT_TRUE(store.SetString("AccessToken", "token-2"));
    // Opened while the first store still is. A second connection sees only committed values, so a
    // transaction left open would show here.
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetString("Player"), "player-2");
    EXPECT_EQ(reopened.GetString("AccessToken"), "token-2");
    EXPECT_EQ(reopened.GetInt("n"), 2);
}

// The value written for step i: long enough to span several pages, and self-checking.
std::string valueFor(int i) {
    std::string unit = "<" + std::to_string(i) + ">";
    // For step 7 the unit "<7>" is repeated 3000 times to reach 9000 bytes, for step 12 "<12>"
    // 2250 times. Whole units are added, so the length may pass 9000 for other widths.
    std::string out;
    while (out.size() < 9000) out += unit;
    return out;
}

// Reads the number after the first "<" and rebuilds the whole value from it. A value that was cut
// off or mixed from two steps differs from the rebuilt one and gives -1, as does an empty one.
int stepOf(const std::string& value) {
    if (value.size() < 3 || value.front() != '<') return -1;
    int i = std::stoi(value.substr(1));
    return valueFor(i) == value ? i : -1;
}

TEST_F(PreferenceStoreTest, AKillDuringWritesLeavesTheLastOrTheNextValue) {
    // Carried from round to round, so each child goes on after the value found last and the
    // numbers keep rising.
    int start = 0;
    for (int round = 0; round < 4; ++round) {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(acks[0]);
            PreferenceStore store(file);
            for (int i = start;; ++i) {
                // The exit codes 2 and 3 tell a failed write from a failed acknowledgement; either
                // makes the check for a death by signal fail.
                if (!store.SetString("value", valueFor(i))) ::_exit(2);
                // Acknowledged only once the write has returned: it must then survive.
                if (::write(acks[1], &i, sizeof i) != sizeof i) ::_exit(3);
            }
        }
        ::close(acks[1]);
        // `last` is the newest acknowledged step. The rounds wait for 20, 37, 54 and 71
        // acknowledgements, each read blocking until the child has sent one.
        int last = -1, got = 0;
        // Let a varying number of writes complete, then kill mid-stream.
        for (int want = 20 + round * 17; got < want; ++got)
            ASSERT_EQ(::read(acks[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        ::usleep(static_cast<useconds_t>(round * 700));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself: " << status;
        // Fetches the acknowledgements still in the pipe, sent between the last counted one and
        // the kill. The loop ends because the child is dead and the parent closed its own writing
        // end, so the read returns 0.
        int n = 0;
        while (::read(acks[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
        ::close(acks[0]);

        PreferenceStore store(file);
        EXPECT_TRUE(store.SetAsidePath().empty());
        // With 25 acknowledged, 25 and 26 are both right: the kill may fall between the write of
        // 26 and its acknowledgement. 24 would be a lost write, and -1 a torn value.
        int found = stepOf(store.GetString("value"));
        EXPECT_TRUE(found == last || found == last + 1)
            << "round " << round << ": acknowledged " << last << ", found " << found;
        start = found + 1;
    }
}

// Sets an identity and saves the three environment variables that the path depends on. They belong
// to the whole process, so TearDown has to put them back for the tests that follow.
class DefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefix gives the override variable SOME_APP_PREFS, and the name gives the folder
        // some_app in the expected paths.
        engine::Application::SetIdentity({.name = "some_app", .envPrefix = "SOME_APP"});
        for (const char* name : {"SOME_APP_PREFS", "XDG_CONFIG_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // Copied into a string, as the pointer from getenv may not outlive a later setenv. No
            // value means the variable was unset, which differs from being empty.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        engine::Application::SetIdentity({});
        for (auto& [name, value] : saved_) {
            // A variable that was unset before is removed again, not left behind as an empty one.
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }
    // Null removes the variable, while "" sets it to empty; the cases below need both.
    static void set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(DefaultPathTest, FollowsTheOverrideThenTheConfigFolder) {
    struct Case {
        const char* prefs;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // The override comes first and is used as it stands. Unset or empty, it gives way to
    // XDG_CONFIG_HOME, and when that is unset or a relative path, to .config under HOME.
    const Case cases[] = {
        {"/tmp/p/prefs.db", "/cfg", "/home/u", "/tmp/p/prefs.db"},
        {nullptr, "/cfg", "/home/u", "/cfg/some_app/preferences.sqlite"},
        {"", "/cfg", "/home/u", "/cfg/some_app/preferences.sqlite"},
        {nullptr, nullptr, "/home/u", "/home/u/.config/some_app/preferences.sqlite"},
        {nullptr, "relative/cfg", "/home/u", "/home/u/.config/some_app/preferences.sqlite"},
    };
    for (const auto& c : cases) {
        set("SOME_APP_PREFS", c.prefs);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(PreferenceStore::DefaultPath(), std::filesystem::path(c.expected))
            << (c.prefs ? c.prefs : "-") << " " << (c.xdg ? c.xdg : "-");
    }
}

TEST_F(DefaultPathTest, TheSharedStoreOpensAtTheOverride) {
    TempFolder folder;
    auto target = folder / "shared.sqlite";
    set("SOME_APP_PREFS", target.c_str());
    // Default() takes no path, so the file has to be chosen before it is used.
    PreferenceStore::UseFile(PreferenceStore::DefaultPath());
    PreferenceStore::Default().SetInt("x", 9);
    EXPECT_EQ(PreferenceStore::Default().File(), target);
    // Changing the file while the shared store is in use must lead Default() to the new one, where
    // "x" does not exist.
    PreferenceStore::UseFile(folder / "other.sqlite");
    EXPECT_FALSE(PreferenceStore::Default().HasKey("x"));
    // The value stays in the first file, which a store of its own reads back.
    EXPECT_EQ(PreferenceStore(target).GetInt("x"), 9);
}

} // namespace
