// The song catalog's sync: fetched once, kept in the two local files, read back offline into
// the app-wide lists in the server's order; damaged files, refusals and transport failures.
#include "catalog/CatalogLists.h"
#include "catalog/MyConfigurationsManager.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/tasks/TaskPool.h"
#include "profile/PlayerProfile.h"
#include "tests/catalog/CatalogFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

using catalog_test::CatalogFixture;
using catalog_test::SongsReply;
namespace fs = std::filesystem;

// Compares the app-wide song list by ids, which checks content and order in one step: Ids(3) is
// s0, s1, s2, just what SongsReply(3) serves.
class CatalogSync : public CatalogFixture {
protected:
    std::vector<std::string> SongIds() const {
        std::vector<std::string> ids;
        for (const auto& s : CatalogLists::audioContents) ids.push_back(s.my_id);
        return ids;
    }
    static std::vector<std::string> Ids(int count) {
        std::vector<std::string> ids;
        for (int i = 0; i < count; ++i) ids.push_back("s" + std::to_string(i));
        return ids;
    }
    // Counts exact matches, so a toast shown twice fails a test that expects one.
    size_t Toasts(const std::string& text) const {
        return std::count(ui->toasts.begin(), ui->toasts.end(), text);
    }
};

TEST_F(CatalogSync, FirstStartFetchesBothListsOnceAndKeepsThemInTheirFiles) {
    manager->DownloadLatestConfigurations(false);
    // One reply for the groups and one for the songs.
    SettleReplies(2);

    for (const char* path : {"/audio_groups", "/audio_contents"}) {
        auto seen = RequestsTo(path);
        ASSERT_EQ(seen.size(), 1u) << path;
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].param("order_by"), "index");
        EXPECT_EQ(seen[0].param("order"), "1");
        EXPECT_EQ(seen[0].param("page_index"), "0");
        EXPECT_EQ(seen[0].param("count_per_page"), "120");
        EXPECT_EQ(seen[0].param("app_id"), "app-17");
    }
    // Nobody is signed in: the server configuration is not asked for.
    EXPECT_TRUE(RequestsTo("/configurations").empty());

    EXPECT_TRUE(PlayerProfile::AudioGroupsSynced());
    EXPECT_TRUE(PlayerProfile::AudioContentsSynced());
    EXPECT_TRUE(fs::exists(DataFile("/audio_groups.json")));
    EXPECT_TRUE(fs::exists(DataFile("/audio_contents.json")));
    EXPECT_EQ(Toasts("ID_SongsUpdated"), 1u);
    ASSERT_EQ(CatalogLists::audioGroups.size(), 2u);
    EXPECT_EQ(CatalogLists::audioGroups[1].title, "Poems");
    EXPECT_EQ(SongIds(), Ids(3));
    // The manager's copy of the text has to equal the stored file byte for byte.
    EXPECT_EQ(manager->strAudioContents, *engine::Files::ReadAll(DataFile("/audio_contents.json")));
}

TEST_F(CatalogSync, SecondStartOfflineReadsTheFilesInTheServersOrder) {
    // Forty songs tell index order from text order: sorted as text, s10 would come before s2.
    SetReply("/audio_contents", SongsReply(40));
    manager->DownloadLatestConfigurations(false);
    SettleReplies(2);
    // A copy, because the app-wide list is filled anew after the restart.
    const std::vector<VD_AudioContent> fetched = CatalogLists::audioContents;

    Restart();
    GoOffline();
    const size_t before = Requests().size();
    engine::LogCapture log;
    manager->DownloadLatestConfigurations(false);
    // Plain frames in place of SettleReplies, since no reply is expected that could be counted.
    runner.StepFrames(5);

    EXPECT_EQ(Requests().size(), before);
    EXPECT_EQ(SongIds(), Ids(40));
    ASSERT_EQ(CatalogLists::audioContents.size(), fetched.size());
    for (size_t i = 0; i < fetched.size(); ++i) {
        const VD_AudioContent& a = fetched[i];
        const VD_AudioContent& b = CatalogLists::audioContents[i];
        // These fields went through the file and back, among them Myanmar letters and a line break
        // in the lyrics.
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.lyrics, b.lyrics);
        EXPECT_EQ(a.audio_group_id, b.audio_group_id);
        EXPECT_EQ(a.audios, b.audios);
    }
    EXPECT_EQ(CatalogLists::audioGroups.size(), 2u);
    EXPECT_TRUE(log.Contains("Loading from : " + DataFile("/audio_contents.json")));
    EXPECT_TRUE(log.Contains("Loaded : " + DataFile("/audio_groups.json")));
    EXPECT_EQ(manager->strContents, *engine::Files::ReadAll(DataFile("/audio_contents.json")));
    // The songs-updated toast belongs to a download; reading the files stays silent.
    EXPECT_TRUE(ui->toasts.empty());
}

TEST_F(CatalogSync, ASyncedCatalogIsNotAskedForAgain) {
    manager->DownloadLatestConfigurations(false);
    SettleReplies(2);
    manager->DownloadLatestConfigurations(true); // force concerns the server configuration only
    // A few frames give an unwanted request the chance to go out; the single request to each path
    // below is the first sync's.
    runner.StepFrames(5);
    EXPECT_EQ(RequestsTo("/audio_contents").size(), 1u);
    EXPECT_EQ(RequestsTo("/audio_groups").size(), 1u);
}

// A local file the reader cannot take whole: it counts as missing.
struct DamagedFile {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Begins with a slash, as DataFile needs.
    const char* file;
    std::string content; // none: the file is deleted
    // When false, `content` is not used. This is what separates SongsEmpty, a file of zero bytes,
    // from SongsMissing.
    bool exists = true;
};

// Writes the array with the same indent of 4 as the stored file and keeps the first half of its
// bytes, so the opening bracket is never closed and the parse must fail.
std::string Truncated() {
    std::string whole = nlohmann::ordered_json::parse(SongsReply(5))["message"].dump(4);
    return whole.substr(0, whole.size() / 2);
}

class DamagedCatalogFile : public CatalogSync, public ::testing::WithParamInterface<DamagedFile> {
protected:
    // A complete sync comes first, so both synced flags are up and the server has seen one request
    // to each path. Only then is one file damaged and the app restarted, which makes the new
    // manager meet a bad file behind a raised flag. The songs reply grows from 3 to 4 so that a
    // fetched list can be told from the old one.
    void SetUp() override {
        CatalogSync::SetUp();
        manager->DownloadLatestConfigurations(false);
        SettleReplies(2);
        const DamagedFile& d = GetParam();
        if (d.exists)
            ASSERT_TRUE(engine::Files::ReplaceAtomically(DataFile(d.file), d.content));
        else
            fs::remove(DataFile(d.file));
        Restart();
        SetReply("/audio_contents", SongsReply(4));
    }
    // Picks which list the case damages; the tests use it to check that list and, the other way
    // round, the untouched one.
    bool IsSongs() const { return std::string(GetParam().file) == "/audio_contents.json"; }
};

TEST_P(DamagedCatalogFile, OnlineIsFetchedAgainAndRewritten) {
    manager->DownloadLatestConfigurations(false);
    // Only the damaged list is fetched, and the restarted manager counts from 0, hence 1.
    SettleReplies(1);
    // Two requests are the one from SetUp and the one made now; the list with the good file stays
    // at one.
    EXPECT_EQ(RequestsTo(IsSongs() ? "/audio_contents" : "/audio_groups").size(), 2u);
    EXPECT_EQ(RequestsTo(IsSongs() ? "/audio_groups" : "/audio_contents").size(), 1u);
    if (IsSongs())
        EXPECT_EQ(SongIds(), Ids(4));
    else
        EXPECT_EQ(CatalogLists::audioGroups.size(), 2u);
    auto text = engine::Files::ReadAll(DataFile(GetParam().file));
    ASSERT_TRUE(text);
    // With exceptions off, bad text gives a discarded value, which is no array, so the check below
    // fails instead of the parse throwing.
    auto array = nlohmann::ordered_json::parse(*text, nullptr, false);
    EXPECT_TRUE(array.is_array());
    EXPECT_TRUE(IsSongs() ? PlayerProfile::AudioContentsSynced()
                          : PlayerProfile::AudioGroupsSynced());
}

TEST_P(DamagedCatalogFile, OfflineLeavesAnEmptyListAndOneLogLine) {
    GoOffline();
    engine::LogCapture log;
    manager->DownloadLatestConfigurations(false);
    // A request that fails in transport counts as a handled reply too.
    SettleReplies(1);
    if (IsSongs())
        EXPECT_TRUE(CatalogLists::audioContents.empty());
    else
        EXPECT_TRUE(CatalogLists::audioGroups.empty());
    // The other list still comes from its good file.
    if (IsSongs())
        EXPECT_EQ(CatalogLists::audioGroups.size(), 2u);
    else
        EXPECT_EQ(SongIds(), Ids(3));
    // Exactly one line for the damaged file; a second attempt at reading it that logged again
    // would fail here.
    EXPECT_EQ(log.Count("The local catalog file " + DataFile(GetParam().file)), 1u);
    // The transport failure is told as it is, and the next refresh asks again.
    ASSERT_EQ(ui->toasts.size(), 1u);
    EXPECT_FALSE(ui->toasts[0].empty());
    // The flag was raised in SetUp, so the refresh must have taken it down again.
    EXPECT_FALSE(IsSongs() ? PlayerProfile::AudioContentsSynced()
                           : PlayerProfile::AudioGroupsSynced());
}

// Six cases run through both tests above, twelve in all. They cover text that does not parse,
// valid JSON that is no array, an empty file and a deleted one; the last argument turns the case's
// name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedCatalogFile,
    ::testing::Values(DamagedFile{"SongsTruncated", "/audio_contents.json", Truncated()},
                      DamagedFile{"SongsNotAnArray", "/audio_contents.json", R"({"a":1})"},
                      DamagedFile{"SongsEmpty", "/audio_contents.json", ""},
                      DamagedFile{"SongsMissing", "/audio_contents.json", "", false},
                      DamagedFile{"GroupsGarbage", "/audio_groups.json", "\x01\x02 not json"},
                      DamagedFile{"GroupsMissing", "/audio_groups.json", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogSync, ARefusedReplyIsToastedAndLeavesTheCatalogUnsynced) {
    // A well-formed envelope whose code is not 200 and whose message is plain text, where a good
    // reply has the array.
    const std::string refusal = R"({"code":403,"message":"Unknown application"})";
    SetReply("/audio_contents", refusal);
    manager->DownloadLatestConfigurations(false);
    // The refused reply counts like a good one, and the groups beside it are stored as usual: each
    // list has its own flag.
    SettleReplies(2);
    // The server's words, not its reply.
    EXPECT_EQ(Toasts("Unknown application"), 1u);
    EXPECT_EQ(Toasts("ID_SongsUpdated"), 0u);
    EXPECT_FALSE(PlayerProfile::AudioContentsSynced());
    EXPECT_TRUE(PlayerProfile::AudioGroupsSynced());
    // The refusal must not reach the disk, or the next start would read it as the catalog.
    EXPECT_FALSE(fs::exists(DataFile("/audio_contents.json")));

    // The next refresh asks again, and a good reply fills the list.
    SetReply("/audio_contents", SongsReply(2));
    manager->DownloadLatestConfigurations(false);
    // Two earlier replies plus one: the groups are already synced, so only the songs are asked for
    // again.
    SettleReplies(3);
    EXPECT_EQ(SongIds(), Ids(2));
    EXPECT_TRUE(PlayerProfile::AudioContentsSynced());
}

TEST_F(CatalogSync, AnUpdateWithoutNetworkKeepsTheListsAsTheyWere) {
    manager->DownloadLatestConfigurations(false);
    SettleReplies(2);
    // What the settings box's update does: both flags down, then a forced refresh.
    PlayerProfile::AudioGroupsSynced(false);
    // With the flags left up, the refresh below would not ask for the lists at all, forced or not.
    PlayerProfile::AudioContentsSynced(false);
    GoOffline();
    manager->DownloadLatestConfigurations(true);
    // Two good replies from the first sync and two failed ones now.
    SettleReplies(4);
    // Up to date before, then no connection for each list.
    EXPECT_EQ(ui->toasts, (std::vector<std::string>{"ID_SongsUpdated", "ID_ConnectionError",
                                                    "ID_ConnectionError"}));
    // A failed fetch does not clear what is already in memory.
    EXPECT_EQ(SongIds(), Ids(3));
    EXPECT_EQ(CatalogLists::audioGroups.size(), 2u);
    EXPECT_FALSE(PlayerProfile::AudioContentsSynced());
}

TEST_F(CatalogSync, AReplyThatIsNoEnvelopeCountsAsARefusal) {
    // Not JSON at all, so there is neither a code nor a message to show.
    SetReply("/audio_groups", "<html>gateway</html>");
    manager->DownloadLatestConfigurations(false);
    SettleReplies(2);
    // Not the page: a short text in the user's language.
    EXPECT_EQ(Toasts("<html>gateway</html>"), 0u);
    EXPECT_EQ(Toasts("ID_SomethingWentWrong"), 1u);
    EXPECT_TRUE(CatalogLists::audioGroups.empty());
    EXPECT_FALSE(PlayerProfile::AudioGroupsSynced());
}

TEST_F(CatalogSync, SongsOfAGroupKeepListOrder) {
    SetReply("/audio_contents", SongsReply(7));
    manager->DownloadLatestConfigurations(false);
    SettleReplies(2);
    // Seven songs have indexes 0 to 6, and i % 2 puts 1, 3 and 5 into g1; s6 belongs to g0.
    std::vector<std::string> ids;
    for (const auto& s : manager->GetAudioContents("g1")) ids.push_back(s.my_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"s1", "s3", "s5"}));
    // An unknown group gives an empty result, not an error.
    EXPECT_TRUE(manager->GetAudioContents("no-such-group").empty());
}

TEST_F(CatalogSync, AListTextReplacesTheListWholeOrNotAtAll) {
    // The loader takes the bare array as it stands in the file, so the envelope is stripped first.
    ASSERT_TRUE(manager->LoadToGlobalAudioContents(
        nlohmann::ordered_json::parse(SongsReply(2))["message"].dump()));
    EXPECT_EQ(SongIds(), Ids(2));
    // A text that is no array changes nothing.
    EXPECT_FALSE(manager->LoadToGlobalAudioContents("[{\"_id\":"));
    // Valid JSON, yet an object: parsing alone is not enough for the list to be replaced.
    EXPECT_FALSE(manager->LoadToGlobalAudioContents("{}"));
    EXPECT_EQ(SongIds(), Ids(2));
    EXPECT_FALSE(manager->LoadCacheAudioGroups()); // no file yet
    EXPECT_TRUE(CatalogLists::audioGroups.empty());
}

// Every worker of the pool held until Release, so that a test sees the frames before a parse
// and a write are done.
class HeldWorkers {
public:
    // One blocking task for each thread: with fewer, a free worker could still run the parse. Work
    // submitted later waits behind them. Each task holds its own copy of the shared future.
    explicit HeldWorkers(engine::TaskPool& pool) {
        for (size_t i = 0; i < pool.threadCount(); ++i)
            pool.Submit([gate = gate_] { gate.wait(); });
    }
    // Releases on every way out of the scope, also when a failed assertion returns early; the
    // workers would otherwise stay blocked.
    ~HeldWorkers() { Release(); }
    void Release() {
        // A second set_value on the same promise would throw, and the destructor calls Release
        // again after an explicit call.
        if (released_) return;
        released_ = true;
        release_.set_value();
    }

private:
    // Has to stay declared before gate_, which is initialised from it; members are built in
    // declaration order.
    std::promise<void> release_;
    std::shared_future<void> gate_ = release_.get_future().share();
    bool released_ = false;
};

// For the time between a reply's arrival and its storing: ReplyFrames is for while the workers are
// held, SettleReplies for after their release.
class CatalogStoring : public CatalogSync {
protected:
    // Frames until the manager has handled `count` replies in all (at most 20 s of wall time),
    // without waiting for the workers.
    void ReplyFrames(int count) {
        // The limit turns a reply that never comes into a failed assertion instead of an endless
        // loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (manager->replies < count && std::chrono::steady_clock::now() < until) {
            http->Wait(5);
            runner.Step();
        }
        // A failure here returns from this helper only; the calling test runs on.
        ASSERT_GE(manager->replies, count);
    }
    // Reads the ids from the disk, not from the list, in file order and with a space after each:
    // two songs give "s0 s1 ". A missing file gives a text that no list of ids can equal.
    static std::string SongsFileIds() {
        auto text = engine::Files::ReadAll(DataFile("/audio_contents.json"));
        if (!text) return "(no file)";
        std::string ids;
        for (const auto& song : nlohmann::ordered_json::parse(*text))
            ids += song["_id"]["$oid"].get<std::string>() + " ";
        return ids;
    }
};

TEST_F(CatalogStoring, TheRepliesFramesLeaveTheParseAndTheWriteToAWorker) {
    {
        // The inner scope is what frees the workers: they go on when `held` is destroyed at its
        // closing brace.
        HeldWorkers held(runner.loop().tasks());
        manager->DownloadLatestConfigurations(false);
        ReplyFrames(2);
        // Extra frames after the replies, so that a result handed over too early would show in the
        // checks below.
        runner.StepFrames(3);
        // Both replies are in; nothing of them is on the frame thread or on the disk yet.
        EXPECT_TRUE(CatalogLists::audioContents.empty());
        EXPECT_TRUE(CatalogLists::audioGroups.empty());
        EXPECT_FALSE(fs::exists(DataFile("/audio_contents.json")));
        EXPECT_FALSE(PlayerProfile::AudioContentsSynced());
        EXPECT_EQ(Toasts("ID_SongsUpdated"), 0u);
    }
    // Both replies are counted already; what remains is the work that was held back and the frames
    // that take its results.
    SettleReplies(2);
    EXPECT_EQ(SongIds(), Ids(3));
    EXPECT_EQ(CatalogLists::audioGroups.size(), 2u);
    EXPECT_TRUE(PlayerProfile::AudioContentsSynced());
    EXPECT_TRUE(PlayerProfile::AudioGroupsSynced());
    // The stored file is the pretty-printed array the readers know.
    const std::string file = *engine::Files::ReadAll(DataFile("/audio_contents.json"));
    // A byte-for-byte comparison is possible because ordered_json keeps the keys in the order they
    // were written.
    EXPECT_EQ(file, nlohmann::ordered_json::parse(SongsReply(3))["message"].dump(4));
    EXPECT_EQ(manager->strAudioContents, file);
    EXPECT_EQ(Toasts("ID_SongsUpdated"), 1u);
}

TEST_F(CatalogStoring, ANewerReplyStillOnItsWaySupersedesAnOlderOne) {
    {
        HeldWorkers held(runner.loop().tasks());
        SetReply("/audio_contents", SongsReply(5));
        manager->DownloadLatestConfigurations(false);
        // Both first replies must be in before the server's answer changes, or the first sync
        // might already receive the two-song list.
        ReplyFrames(2);
        // A second sync before the first is stored: its reply is the one kept.
        SetReply("/audio_contents", SongsReply(2));
        manager->DownloadLatestConfigurations(false);
        // Nothing has been stored, so the flags are still down and the second sync asks for both
        // lists again: 2 + 2 replies.
        ReplyFrames(4);
    }
    SettleReplies(4);
    EXPECT_EQ(SongIds(), Ids(2));
    // List and file must agree on the newer reply; the older one with five songs may leave no
    // trace in either.
    EXPECT_EQ(SongsFileIds(), "s0 s1 ");
    EXPECT_EQ(manager->strAudioContents, *engine::Files::ReadAll(DataFile("/audio_contents.json")));
    EXPECT_TRUE(PlayerProfile::AudioContentsSynced());
    // Two song replies arrived, but only the one that is kept announces itself.
    EXPECT_EQ(Toasts("ID_SongsUpdated"), 1u);
}

TEST_F(CatalogStoring, AFailedWriteFillsTheListAndLeavesTheCatalogUnsynced) {
    // The data folder's place is taken by a file: nothing can be written under it.
    const fs::path blocked = folder / "blocked";
    ASSERT_TRUE(engine::Files::ReplaceAtomically(blocked.string(), "a file"));
    // Set before the refresh, since the file paths derive from it; DataFile in the check below
    // then names the blocked place as well.
    engine::Application::SetPersistentDataPath((blocked / "data").string());
    engine::LogCapture log;
    manager->DownloadLatestConfigurations(false);
    SettleReplies(2);
    // The list is filled from the reply even though its file could not be written; only the flag
    // depends on the write.
    EXPECT_EQ(SongIds(), Ids(3));
    EXPECT_FALSE(PlayerProfile::AudioContentsSynced());
    EXPECT_FALSE(PlayerProfile::AudioGroupsSynced());
    EXPECT_EQ(log.Count("Could not write " + DataFile("/audio_contents.json")), 1u);

    // Once the folder can be written, the next refresh asks again and keeps the file.
    engine::Application::SetPersistentDataPath((folder / "data").string());
    manager->DownloadLatestConfigurations(false);
    // Both flags stayed down, so both lists are fetched again: 2 + 2 replies.
    SettleReplies(4);
    EXPECT_TRUE(PlayerProfile::AudioContentsSynced());
    EXPECT_EQ(SongsFileIds(), "s0 s1 s2 ");
}

TEST_F(CatalogStoring, AResultWhoseManagerHasGoneIsDropped) {
    {
        HeldWorkers held(runner.loop().tasks());
        manager->DownloadLatestConfigurations(false);
        ReplyFrames(2);
        // Destroyed after its replies were handled but before any worker could start on them, so
        // their results come back to a manager that is gone.
        engine::GameObject::Destroy(manager->gameObject());
        manager = nullptr;
        // One more frame passes with the object destroyed and the workers still held.
        runner.Step();
    }
    // SettleReplies needs a manager, so the pool is waited for directly; the frames after it give
    // the finished results their chance to be delivered.
    runner.loop().tasks().WaitIdle();
    runner.StepFrames(2);
    EXPECT_TRUE(CatalogLists::audioContents.empty());
    EXPECT_FALSE(PlayerProfile::AudioContentsSynced());
    EXPECT_EQ(Toasts("ID_SongsUpdated"), 0u);
}

} // namespace
