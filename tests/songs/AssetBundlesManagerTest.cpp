// Song downloads through the box against the local server: the path queries and the file names
// of awkward titles, single-song and list runs with their counters and messages, each fault of
// the server, resuming a broken download, a server that ignores the range, a cancel and a full
// disk, none of which leaves a file under the song's name.
#include "DownloadsFixture.h"
#include "client/VD_FailureText.h"
#include "songs/downloads/SongDownload.h"
#include "songs/player/AudioPlayer.h"
#include "tests/support/InTestServer.h"

#include <sys/resource.h>

#include <csignal>

namespace {

namespace fs = std::filesystem;
using devserver::FaultMode;

using Downloads = DownloadsFixture;

// GetAudioPath names the place a title's song belongs whether or not it is there, while
// GetFilePath stays empty until the file exists. The count of songs to fetch follows the files:
// three at first, then two once Moon is kept, because the folder called Stars.mp3 still counts as
// missing.
TEST_F(Downloads, PathQueriesFollowTheTitleInTheDataFolder) {
    EXPECT_EQ(AssetBundlesManager::GetApplicationPath(), data.path().string());
    EXPECT_EQ(AssetBundlesManager::GetAudioPath("Sun"), data.path().string() + "/Sun.mp3");
    std::vector<VD_AudioContent> songs = {Song("Sun", ""), Song("Moon", ""), Song("Stars", "")};
    EXPECT_EQ(AssetBundlesManager::NumOfFilesToDownload(songs), 3);
    EXPECT_EQ(AssetBundlesManager::GetFilePath(songs[1]), "");
    Keep("Moon.mp3", Mp3Song("Moon"));
    fs::create_directory(data / "Stars.mp3"); // a folder is no song file
    EXPECT_TRUE(AssetBundlesManager::HasAudioDownloaded("Moon"));
    EXPECT_FALSE(AssetBundlesManager::HasAudioDownloaded("Stars"));
    EXPECT_EQ(AssetBundlesManager::GetFilePath(songs[1]), (data / "Moon.mp3").string());
    EXPECT_EQ(AssetBundlesManager::NumOfFilesToDownload(songs), 2);
}

// The title is a std::string and not a C string because one case holds a zero byte in the middle,
// which would otherwise end the title early.
struct TitleCase {
    const char* name;
    std::string title;
    bool kept; // stored under the title itself
};

class TitleNames : public DownloadsFixture, public ::testing::WithParamInterface<TitleCase> {};

// Every title that can be a file name keeps it exactly; any other stays inside the data folder,
// under a name that can be created, and apart from the others.
TEST_P(TitleNames, MapToAFileInsideTheDataFolder) {
    const TitleCase& c = GetParam();
    const fs::path path = AssetBundlesManager::GetAudioPath(c.title);
    EXPECT_EQ(path.parent_path(), data.path());
    const std::string name = path.filename().string();
    if (c.kept) {
        EXPECT_EQ(name, c.title + ".mp3");
    } else {
        EXPECT_NE(name, c.title + ".mp3");
        // Two titles that both need a replacement name must not share one, or one song would be
        // taken for the other. Cutting to length would fail here: 252 and 253 letters a would both
        // shrink to the same name.
        EXPECT_NE(AssetBundlesManager::SafeFileName(c.title),
                  AssetBundlesManager::SafeFileName(c.title + "x"));
    }
    // 255 bytes is the usual limit for one file name. With the four bytes of .mp3 a title of 251
    // just fits, and one of 252 does not.
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(name.ends_with(".mp3"));
    // Really creating the file shows that the file system accepts the name, which comparing
    // strings could not.
    EXPECT_TRUE(std::ofstream(path, std::ios::binary) << Mp3Song("x")) << name;
    EXPECT_TRUE(AssetBundlesManager::HasAudioDownloaded(c.title));
    // Only the song and the manifest may be in the folder, so a title such as ../../escape has
    // neither left it nor made a folder within it. The names are sorted because the song's may
    // fall on either side of the manifest's.
    std::vector<std::string> expected{name, SongManifest::kFileName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DataFiles(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleNames,
    ::testing::Values(TitleCase{"Latin", "Twinkle twinkle", true},
                      // A Myanmar title as the server sends it, in Unicode.
                      TitleCase{"Myanmar", "\u1000\u103C\u1031\u102C\u1004\u103A", true},
                      // Private-use code points, as the display form has them.
                      TitleCase{"DisplayForm", "\xee\x80\x81\xee\x80\x92\xee\x82\x9f", true},
                      TitleCase{"Dots", "a.b...", true}, TitleCase{"ThreeDots", "...", true},
                      TitleCase{"LongestThatFits", std::string(251, 'a'), true},
                      TitleCase{"OneTooLong", std::string(252, 'a'), false},
                      TitleCase{"LongMyanmar",
                                [] {
                                    std::string s;
                                    // Three bytes each time, so 100 characters make 300 bytes: the
                                    // limit is on bytes, and this title is too long although it
                                    // has far fewer than 251 characters.
                                    for (int i = 0; i < 100; ++i) s += "\xee\x80\x81";
                                    return s;
                                }(),
                                false},
                      TitleCase{"Traversal", "../../escape", false},
                      TitleCase{"Separator", "a/b", false}, TitleCase{"Parent", "..", false},
                      TitleCase{"Self", ".", false},
                      TitleCase{"Nul", std::string("a\0b", 3), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Downloads, APresentSongIsReportedAtOnceWithoutTheBox) {
    const std::string song = Mp3Song("Sun");
    Keep("Sun.mp3", song);
    engine::SequenceHandle h =
        listener->StartSequence(box->CheckAudio(screen, Song("Sun", SongUrl("none"))));
    // The run ends inside StartSequence, before any frame is stepped, so a caller may have its
    // message before the handle is returned. Nothing is served at the song's address, so the
    // success can only come from the file on disk.
    EXPECT_FALSE(h.running());
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_FALSE(box->IsShown());
    EXPECT_EQ(Read(data / "Sun.mp3"), song);
}

TEST_F(Downloads, AMissingSongIsFetchedWithItsCounterAndTitleShown) {
    const std::string bytes = ServeSong("sun");
    const auto statuses = RunToEnd(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    // The tables' word (here without tables, its identifier), the counter and the song's title.
    EXPECT_EQ(statuses, std::vector<std::string>{"ID_Downloading (1/1) - Sun"});
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
    // The partial file must be gone too: the finished song has taken its place.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Sun.mp3", SongManifest::kFileName}));
    EXPECT_FLOAT_EQ(Progress(), 1);
    EXPECT_FALSE(box->IsShown());
}

TEST_F(Downloads, TheBoxIsUpWhileTheSongComes) {
    // A mebibyte sent slowly leaves frames in which the run can be seen half done.
    ServeSong("sun", 1 << 20);
    Fault(FaultMode::Slow);
    listener->StartSequence(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    ASSERT_TRUE(RunUntil([&] { return Progress() > 0.1f; }));
    EXPECT_TRUE(box->IsShown());
    EXPECT_TRUE(box->IsDownloading());
    EXPECT_LT(Progress(), 1);
    // Bytes gather in the partial file, and the song's own name appears only once the download has
    // ended well. That is why the presence of the file can stand for a finished download
    // elsewhere.
    EXPECT_FALSE(fs::exists(data / "Sun.mp3"));
    EXPECT_TRUE(listener->messages.empty());
}

struct FaultCase {
    const char* name;
    FaultMode mode;
    bool stored; // the run ends with a file under the song's name
    bool half;   // holding the first half of the song only
};

class ServerFaults : public DownloadsFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        // The "timeout" fault answers nothing: a second without a byte ends the request.
        settings.lowSpeedSeconds = 1;
        // Called after the setting is changed, so that the short limit already holds when the base
        // prepares the test.
        DownloadsFixture::SetUp();
    }
};

// Each fault must end in exactly one message, with the box hidden. A stored song goes with no log
// line and no toast; a failed one with one log line, one toast and no file under a song's name.
TEST_P(ServerFaults, LeaveAWholeFileOrNone) {
    const FaultCase& c = GetParam();
    const std::string bytes = ServeSong("sun");
    Fault(c.mode);
    RunToEnd(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    EXPECT_FALSE(box->IsShown());
    if (c.stored) {
        EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
        // A well-framed reply of half the body cannot be told from a shorter song.
        EXPECT_EQ(Read(data / "Sun.mp3"), c.half ? bytes.substr(0, bytes.size() / 2) : bytes);
        EXPECT_EQ(log.Count("Could not download"), 0u);
        EXPECT_EQ(Toast(), "");
    } else {
        EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioFailedToDownload"});
        EXPECT_FALSE(fs::exists(data / "Sun.mp3"));
        EXPECT_EQ(log.Count("Could not download Sun.mp3: "), 1u);
        // The request's own error text to the log; the family reads a short text of the tables.
        EXPECT_EQ(Toast(), c.mode == FaultMode::ServerError ? "ID_ServerBusy"
                                                            : VD_FailureText::DownloadFailedID);
        // A partial file may remain for a later resume, but nothing that ends in .mp3, which the
        // path queries would take for a song.
        for (const auto& name : DataFiles()) EXPECT_FALSE(name.ends_with(".mp3")) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ServerFaults,
                         ::testing::Values(FaultCase{"Drop", FaultMode::Drop, false, false},
                                           FaultCase{"Truncate", FaultMode::Truncate, true, true},
                                           FaultCase{"ServerError", FaultMode::ServerError, false,
                                                     false},
                                           FaultCase{"Slow", FaultMode::Slow, true, false},
                                           FaultCase{"Timeout", FaultMode::Timeout, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Downloads, AListRunFetchesTheMissingSongsWithTheirCounters) {
    std::vector<VD_AudioContent> songs;
    std::vector<std::string> bytes;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "s" + std::to_string(i);
        // Each song has its own length, so a file stored under a neighbour's name would not
        // compare equal.
        bytes.push_back(ServeSong(name, 50 * 1024 + i));
        songs.push_back(Song(name, SongUrl(name)));
    }
    const std::string kept = Mp3Song("kept");
    // Songs 2 and 5 are already there, with content other than any served, so fetching them again
    // would show. Song 5 also makes the list end on a skipped song.
    Keep("s2.mp3", kept);
    Keep("s5.mp3", kept);
    box->Show();
    const auto statuses = RunToEnd(box->CheckAudios(screen, songs));
    // The counter gives the place in the list and not the number of downloads: with songs 2 and 5
    // skipped it goes 1, 3, 4, each of 5.
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"ID_Downloading (1/5) - s1", "ID_Downloading (3/5) - s3",
                                        "ID_Downloading (4/5) - s4"}));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AllAudiosDownloaded"});
    // Reaches the full length although the last song needed no download.
    EXPECT_EQ(box->curDownloadingVideoIndex, 5);
    for (int i : {0, 2, 3}) EXPECT_EQ(Read(SongFile(songs[i].title)), bytes[i]);
    EXPECT_EQ(Read(data / "s2.mp3"), kept);
    EXPECT_EQ(Read(data / "s5.mp3"), kept);
    EXPECT_FALSE(box->IsShown());
}

TEST_F(Downloads, AListRunEndingWithADownloadSaysAllDownloadedOnce) {
    ServeSong("a");
    ServeSong("b");
    box->Show();
    RunToEnd(box->CheckAudios(screen, {Song("a", SongUrl("a")), Song("b", SongUrl("b"))}));
    // The last song's own success must not add an AudioDownloaded, nor a second closing message,
    // to the one for the list.
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AllAudiosDownloaded"});
}

TEST_F(Downloads, AFailedSongInAListRaisesOneToastAndTheRunGoesOn) {
    const std::string a = ServeSong("a"), c = ServeSong("c");
    box->Show();
    RunToEnd(box->CheckAudios(
        screen, {Song("a", SongUrl("a")), Song("b", SongUrl("missing")), Song("c", SongUrl("c"))}));
    // The closing message means that the run is over, not that every song is there: b is missing
    // and it still comes. A receiver that needs a certain song has to look for its file.
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AllAudiosDownloaded"});
    EXPECT_EQ(log.Count("Could not download"), 1u);
    EXPECT_TRUE(log.Contains("Could not download b.mp3: HTTP/1.1 404"));
    EXPECT_EQ(Toast(), VD_FailureText::DownloadFailedID); // the status to the log only
    EXPECT_EQ(Read(data / "a.mp3"), a);
    EXPECT_EQ(Read(data / "c.mp3"), c);
    EXPECT_FALSE(fs::exists(data / "b.mp3"));
}

TEST_F(Downloads, ASongWithoutAnAddressFailsAsAnyOther) {
    // The empty address takes the same way out as a failed request, so the screen still gets its
    // message and does not wait for ever.
    RunToEnd(box->CheckAudio(screen, Song("Sun", "")));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioFailedToDownload"});
    EXPECT_EQ(log.Count("Could not download Sun.mp3"), 1u);
}

struct SingleListCase {
    const char* name;
    bool present;
    bool served;
    const char* message;
};

class ListOfOne : public DownloadsFixture, public ::testing::WithParamInterface<SingleListCase> {};

// A list of one answers with the single-song messages, never with AllAudiosDownloaded, so a
// failure reaches the listener here although a longer list only shows it as a toast.
TEST_P(ListOfOne, IsASingleSongRun) {
    const SingleListCase& c = GetParam();
    // In the Present case the server does not have the song, so success proves that the kept file
    // was used. With neither file nor server the run has to fail.
    if (c.present) Keep("a.mp3", Mp3Song("kept"));
    if (c.served) ServeSong("a");
    box->Show();
    RunToEnd(box->CheckAudios(screen, {Song("a", SongUrl("a"))}));
    EXPECT_EQ(listener->messages, std::vector<std::string>{c.message});
    EXPECT_FALSE(box->IsShown());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ListOfOne,
    ::testing::Values(SingleListCase{"Missing", false, true, "AudioDownloaded"},
                      SingleListCase{"Present", true, false, "AudioDownloaded"},
                      SingleListCase{"Failing", false, false, "AudioFailedToDownload"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Downloads, ABrokenDownloadResumesWhereItStopped) {
    const std::string bytes = ServeSong("sun");
    Fault(FaultMode::Drop);
    RunToEnd(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    ASSERT_FALSE(fs::exists(data / "Sun.mp3"));
    const fs::path partial = SongDownload::PartialPath(SongFile("Sun"));
    ASSERT_TRUE(fs::exists(partial));
    const auto kept = fs::file_size(partial);
    EXPECT_GT(kept, 0u);
    // What is kept must be an exact beginning of the song, since the next run continues right
    // after its last byte.
    EXPECT_EQ(Read(partial), bytes.substr(0, kept));

    Fault(FaultMode::None);
    listener->messages.clear();
    RunToEnd(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    // Comparing the whole file shows a joint without a gap or a repeated piece; the listing below
    // shows that the partial file is used up.
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Sun.mp3", SongManifest::kFileName}));
}

// An in-test server whose replies each test chooses, recording the Range each request asked.
class RangeServer : public DownloadsFixture {
protected:
    void SetUp() override {
        DownloadsFixture::SetUp();
        bytes = ServeSong("sun");
        web.server.Get("/sun.mp3", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The handler runs on a server thread while the test reads the list through
                // Ranges, so both take the lock.
                std::lock_guard lock(mutex);
                ranges.push_back(req.get_header_value("Range"));
            }
            // Answered as each test says: the library would cut the body to the ranges itself.
            const httplib::Ranges asked = req.ranges;
            // The ranges are copied out first because clearing them would leave the test's answer
            // nothing to look at.
            const_cast<httplib::Request&>(req).ranges.clear();
            answer(asked, res);
        });
        // One request a connection: the server's stop waits for no idle one.
        web.server.set_keep_alive_max_count(1);
        // Started last, once the route and the connection limit are in place.
        web.Start();
    }
    void TearDown() override {
        // The server goes first: its handler uses this fixture's members and must not run while
        // they are taken down.
        web.Stop();
        DownloadsFixture::TearDown();
    }
    // Puts the first n bytes where a broken download would have left them, so that the next run
    // has something to resume.
    void KeepPartial(size_t n) {
        std::ofstream(SongDownload::PartialPath(SongFile("Sun")), std::ios::binary)
            << bytes.substr(0, n);
    }
    // Returns a copy made under the lock. A request without a Range header appears as an empty
    // string.
    std::vector<std::string> Ranges() {
        std::lock_guard lock(mutex);
        return ranges;
    }

    testing_support::InTestServer web;
    std::string bytes;
    // Called on a server thread without the lock, so a test sets it before it starts a run and
    // changes it only after that run has ended. Left empty, it would throw when called.
    std::function<void(const httplib::Ranges&, httplib::Response&)> answer;
    std::mutex mutex;
    std::vector<std::string> ranges;
};

// Asked for the bytes from 1000 on, the server sends an ordinary reply with the whole song. Adding
// that to the kept part would make the file 1000 bytes too long, so the reply has to replace the
// part.
TEST_F(RangeServer, AServerThatIgnoresTheRangeGivesTheWholeFile) {
    KeepPartial(1000);
    answer = [this](const httplib::Ranges&, httplib::Response& res) {
        res.set_content(bytes, "audio/mpeg");
    };
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    EXPECT_EQ(Ranges(), std::vector<std::string>{"bytes=1000-"});
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Sun.mp3", SongManifest::kFileName}));
}

TEST_F(RangeServer, AnotherPartThanAskedIsRefetchedWhole) {
    KeepPartial(1000);
    answer = [this](const httplib::Ranges& asked, httplib::Response& res) {
        if (!asked.empty()) {
            res.status = 206;
            // Bytes 500 to 999 were not asked for; put after the kept 1000 they would repeat a
            // piece of the song. The status alone is therefore not enough, and the start given in
            // Content-Range has to be compared with the kept length.
            res.set_header("Content-Range", "bytes 500-999/" + std::to_string(bytes.size()));
            res.set_content(bytes.substr(500, 500), "audio/mpeg");
        } else {
            res.set_content(bytes, "audio/mpeg");
        }
    };
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    // The second request carries no range: the mismatch is answered in the same run by starting
    // over from the first byte.
    EXPECT_EQ(Ranges(), (std::vector<std::string>{"bytes=1000-", ""}));
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
}

TEST_F(RangeServer, AKeptPartThatIsTheWholeFileIsPutInPlace) {
    // A part as long as the song makes the run ask for bytes past the end, which a server refuses
    // with 416. This happens when a run stops after the last byte but before the file is given its
    // name.
    KeepPartial(bytes.size());
    answer = [this](const httplib::Ranges&, httplib::Response& res) {
        res.status = 416;
        // The total after the slash equals the length of the kept part, which tells that nothing
        // is missing and the part can become the song.
        res.set_header("Content-Range", "bytes */" + std::to_string(bytes.size()));
    };
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
}

TEST_F(RangeServer, ABodyShorterThanAnnouncedIsKeptAndTheRestAskedForNextTime) {
    answer = [this](const httplib::Ranges&, httplib::Response& res) {
        res.set_content_provider(bytes.size(), "audio/mpeg",
                                 [this](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The full length is announced, but the first call at offset
                                     // 0 writes 4096 bytes and the next, at offset 4096, returns
                                     // false, which breaks the connection off. Unlike the Truncate
                                     // fault, the client can see from the announced length that
                                     // the body is short.
                                     if (offset < 4096) sink.write(bytes.data(), 4096);
                                     return offset < 4096;
                                 });
    };
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioFailedToDownload"});
    EXPECT_FALSE(fs::exists(data / "Sun.mp3"));
    EXPECT_EQ(Read(SongDownload::PartialPath(SongFile("Sun"))), bytes.substr(0, 4096));

    answer = [this](const httplib::Ranges& asked, httplib::Response& res) {
        ASSERT_EQ(asked.size(), 1u);
        const size_t from = static_cast<size_t>(asked[0].first);
        res.status = 206;
        // The last position is inclusive, hence the size less one: for a song of 10000 bytes
        // resumed at 4096 the header reads bytes 4096-9999/10000.
        res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                            std::to_string(bytes.size() - 1) + "/" +
                                            std::to_string(bytes.size()));
        res.set_content(bytes.substr(from), "audio/mpeg");
    };
    listener->messages.clear();
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    // One request for each run: the first without a range, the second from the first byte not yet
    // on disk.
    EXPECT_EQ(Ranges(), (std::vector<std::string>{"", "bytes=4096-"}));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Sun.mp3", SongManifest::kFileName}));
}

// Leaving the screen: the box's cancel, or the screen going with the run it started.
class Leaving : public DownloadsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(Leaving, EndsTheDownloadWithoutAFileOrAMessage) {
    // Four mebibytes sent slowly are far from done at a twentieth, so the request is surely still
    // open when the test leaves.
    ServeSong("sun", 4 << 20);
    Fault(FaultMode::Slow);
    listener->StartSequence(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    ASSERT_TRUE(RunUntil([&] { return Progress() > 0.05f; }));
    ASSERT_EQ(http->inFlight(), 1u);
    if (GetParam()) {
        box->Cancel();
    } else {
        box->Cancel(); // the screen calls it as it goes
        engine::GameObject::Destroy(screen);
    }
    // Enough frames for the box to finish hiding and for a late reply or message to show itself.
    runner().StepFrames(40);
    EXPECT_EQ(http->inFlight(), 0u);
    EXPECT_FALSE(box->IsDownloading());
    EXPECT_FALSE(box->IsShown());
    // The listener is read only where the screen still stands; in the other case the screen has
    // been destroyed.
    if (GetParam()) {
        EXPECT_TRUE(listener->messages.empty());
    }
    EXPECT_FALSE(fs::exists(data / "Sun.mp3"));
    // A cancel is not a failure, so it writes no log line.
    EXPECT_EQ(log.Count("Could not download"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Screens, Leaving, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cancel" : "ScreenGone"; });

TEST_F(Downloads, AScreenGoneWithItsRunDropsTheRequest) {
    ServeSong("sun", 4 << 20);
    Fault(FaultMode::Slow);
    listener->StartSequence(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    ASSERT_TRUE(RunUntil([&] { return Progress() > 0.05f; }));
    // No Cancel comes first here: the end of the run that the screen had started must by itself
    // drop the request and free the box.
    engine::GameObject::Destroy(screen);
    runner().StepFrames(5);
    EXPECT_EQ(http->inFlight(), 0u);
    EXPECT_FALSE(box->IsDownloading());
    EXPECT_FALSE(fs::exists(data / "Sun.mp3"));
}

// A new run drops the older one's request at once: one request writes a song's partial file.
TEST_F(Downloads, ANewRunReplacesTheOneUnderWay) {
    const std::string bytes = ServeSong("sun", 4 << 20);
    Fault(FaultMode::Slow);
    listener->StartSequence(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    ASSERT_TRUE(RunUntil([&] { return Progress() > 0.05f; }));
    // Lets the second run finish quickly, while the first had been slowed.
    Fault(FaultMode::None);
    ASSERT_EQ(http->inFlight(), 1u);
    engine::SequenceHandle again =
        listener->StartSequence(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    // Checked before any frame is stepped: had the older request lived on until the next frame,
    // two would be counted here and both could write to the same partial file.
    EXPECT_EQ(http->inFlight(), 1u); // the older request went as the new one was sent
    ASSERT_TRUE(RunUntil([&] { return !again.running(); }));
    // Extra frames in which a message from the replaced run would still arrive; only the new run's
    // may be in the list.
    runner().StepFrames(30);
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"Sun.mp3", SongManifest::kFileName}));
    EXPECT_EQ(http->inFlight(), 0u);
}

// A disk that takes no more than a few kB: the write fails and no song file is left, nor its
// part, which would only keep the disk full for the next try.
TEST_F(Downloads, AFullDiskLeavesNoSongFileNorItsPart) {
    const std::string bytes = ServeSong("sun");
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Writing past the size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an ordinary error instead, so this has to come before the limit is
    // lowered.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again afterwards.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    RunToEnd(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    // The limit holds for the whole process, so it is lifted before the second try and before
    // later tests write their files; the signal's handling follows once no write can run into the
    // limit.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioFailedToDownload"});
    EXPECT_TRUE(log.Contains("Cannot write the download to"));
    EXPECT_TRUE(log.Contains("File too large"));
    EXPECT_FALSE(fs::exists(data / "Sun.mp3"));
    EXPECT_FALSE(fs::exists(SongDownload::PartialPath(SongFile("Sun"))));

    // With room again, the same song is fetched whole, so the failed try has left nothing behind
    // that stands in the way.
    listener->messages.clear();
    RunToEnd(box->CheckAudio(screen, Song("Sun", SongUrl("sun"))));
    EXPECT_EQ(Read(data / "Sun.mp3"), bytes);
}

} // namespace
