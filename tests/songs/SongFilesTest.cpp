// What counts as a downloaded song: a file whose length was known and matched, or that reads as
// whole MP3 frames to its end, recorded in the manifest beside the songs. Each kind of cut or
// bogus reply leaves nothing that counts; files from before the manifest are checked once; a file
// under the older display-form name moves to the title's own; partial files left for a day go
// when the box starts.
#include "DownloadsFixture.h"
#include "catalog/CatalogText.h"
#include "songs/downloads/SongDownload.h"
#include "tests/support/InTestServer.h"

#include <chrono>

namespace {

namespace fs = std::filesystem;
using testing_support::InTestServer;
using Downloads = DownloadsFixture;

std::string Reply(const std::string& status, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}
std::string Length(size_t n) {
    return "Content-Length: " + std::to_string(n) + "\r\n";
}

// The song of these tests: about 2 MB of real MP3 frames (no encoder's info tag), so a cut on a
// frame boundary cannot be seen in the frames; 48274 bytes is the length of one run of them.
const std::string& TheSong() {
    static const std::string song = Mp3Song("sun", 2000000);
    return song;
}
constexpr size_t kRun = 48274;
constexpr size_t kHalf = 1000000; // inside a frame

constexpr size_t kWhole = std::string::npos;
enum class Catalog { None, Exact, OneShort };

struct ReplyCase {
    const char* name;
    size_t kept; // bytes of the song in its partial file before the fetch (kWhole: all)
    std::function<std::string()> reply;
    Catalog catalog; // the size the song's record gives
    bool song;       // the fetch ends with the whole song downloaded
    bool partLeft;   // its partial file is left for the next fetch to go on from
};

void PrintTo(const ReplyCase& c, std::ostream* os) {
    *os << c.name;
}

class Replies : public DownloadsFixture, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(Replies, MakeASongOnlyWhenItIsKnownWhole) {
    const ReplyCase& c = GetParam();
    InTestServer web([&](const std::string&) { return c.reply(); });
    web.Start();
    if (c.kept > 0)
        std::ofstream(SongDownload::PartialPath(SongFile("Sun")), std::ios::binary)
            << TheSong().substr(0, c.kept);
    VD_AudioContent song = Song("Sun", web.Url("/sun.mp3"));
    if (c.catalog != Catalog::None)
        song.audios["128kbps_size"] = TheSong().size() - (c.catalog == Catalog::OneShort ? 1 : 0);
    RunToEnd(box->CheckAudio(screen, song));

    const auto entry = SongManifest::Find(data.path(), "Sun.mp3");
    if (c.song) {
        EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
        EXPECT_TRUE(Read(data / "Sun.mp3") == TheSong());
        EXPECT_EQ(entry,
                  (SongManifest::Entry{std::int64_t(TheSong().size()), web.Url("/sun.mp3")}));
        EXPECT_EQ(AssetBundlesManager::GetFilePath(song), (data / "Sun.mp3").string());
    } else {
        EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioFailedToDownload"});
        EXPECT_TRUE(log.Contains("Could not download Sun.mp3: "));
        EXPECT_FALSE(AssetBundlesManager::HasAudioDownloaded("Sun"));
        EXPECT_EQ(AssetBundlesManager::GetFilePath(song), "");
        EXPECT_FALSE(entry.has_value());
        for (const auto& name : DataFiles()) EXPECT_FALSE(name.ends_with(".mp3")) << name;
    }
    EXPECT_EQ(fs::exists(SongDownload::PartialPath(SongFile("Sun"))), c.partLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Replies,
    ::testing::Values(
        // A body that ends with the connection: only its frames tell whether it is whole.
        ReplyCase{"CutWithoutLength", 0,
                  [] { return Reply("200 OK", "", TheSong().substr(0, kHalf)); }, Catalog::None,
                  false, true},
        ReplyCase{"WholeWithoutLength", 0, [] { return Reply("200 OK", "", TheSong()); },
                  Catalog::None, true, false},
        ReplyCase{"CutOnAFrameWithoutLengthButWithTheCatalogs", 0,
                  [] { return Reply("200 OK", "", TheSong().substr(0, 20 * kRun)); },
                  Catalog::Exact, false, false},
        ReplyCase{"WholeWithTheCatalogsLength", 0, [] { return Reply("200 OK", "", TheSong()); },
                  Catalog::Exact, true, false},
        ReplyCase{"AnnouncedOtherThanTheCatalog", 0,
                  [] { return Reply("200 OK", Length(TheSong().size()), TheSong()); },
                  Catalog::OneShort, false, false},
        // A part of a file of unknown length.
        ReplyCase{"PartOfAnUnknownTotal", 1000,
                  [] {
                      return Reply("206 Partial Content",
                                   "Content-Range: bytes 1000-4999/*\r\n" + Length(4000),
                                   TheSong().substr(1000, 4000));
                  },
                  Catalog::None, false, true},
        ReplyCase{"RestOfAnUnknownTotal", 1000,
                  [] {
                      const size_t last = TheSong().size() - 1;
                      return Reply("206 Partial Content",
                                   "Content-Range: bytes 1000-" + std::to_string(last) + "/*\r\n" +
                                       Length(TheSong().size() - 1000),
                                   TheSong().substr(1000));
                  },
                  Catalog::None, true, false},
        // "Nothing more to send" about a kept part that is not the whole song, and one that is.
        ReplyCase{"NotSatisfiableForACutPart", kHalf,
                  [] {
                      return Reply("416 Range Not Satisfiable",
                                   "Content-Range: bytes */" + std::to_string(kHalf) + "\r\n" +
                                       Length(0),
                                   "");
                  },
                  Catalog::None, false, false},
        ReplyCase{"NotSatisfiableForTheWholeSong", kWhole,
                  [] {
                      return Reply("416 Range Not Satisfiable",
                                   "Content-Range: bytes */" + std::to_string(TheSong().size()) +
                                       "\r\n" + Length(0),
                                   "");
                  },
                  Catalog::None, true, false},
        ReplyCase{"NoContent", 0, [] { return Reply("204 No Content", "", ""); }, Catalog::None,
                  false, false},
        ReplyCase{"Empty", 0, [] { return Reply("200 OK", Length(0), ""); }, Catalog::None, false,
                  false},
        ReplyCase{"HtmlPage", 0,
                  [] {
                      return Reply("200 OK", "Content-Type: text/html\r\n" + Length(18),
                                   "<html>oops</html>\n");
                  },
                  Catalog::None, false, false},
        ReplyCase{"HtmlPageWithoutLength", 0,
                  [] { return Reply("200 OK", "", "<html>oops</html>\n"); }, Catalog::None, false,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first half cut off is not lost: the next fetch asks for the rest.
TEST_F(Downloads, ACutBodyWithoutLengthIsGoneOnFromNextTime) {
    std::vector<std::string> replies = {Reply("200 OK", "", TheSong().substr(0, kHalf)),
                                        Reply("206 Partial Content",
                                              "Content-Range: bytes " + std::to_string(kHalf) +
                                                  "-" + std::to_string(TheSong().size() - 1) + "/" +
                                                  std::to_string(TheSong().size()) + "\r\n" +
                                                  Length(TheSong().size() - kHalf),
                                              TheSong().substr(kHalf))};
    std::atomic<size_t> next{0};
    InTestServer web([&](const std::string&) { return replies[next++ % 2]; });
    web.Start();
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioFailedToDownload"});
    listener->messages.clear();
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_TRUE(Read(data / "Sun.mp3") == TheSong());
    ASSERT_EQ(web.received().size(), 2u);
    EXPECT_NE(web.received()[1].head.find("Range: bytes=" + std::to_string(kHalf) + "-"),
              std::string::npos);
}

enum class Recorded { No, AsItIs, OtherLength };

struct OlderCase {
    const char* name;
    std::function<std::string()> bytes;
    Recorded recorded; // No: as before there was a manifest
    bool kept;
};

void PrintTo(const OlderCase& c, std::ostream* os) {
    *os << c.name;
}

// Files already in the data folder: one from before the manifest is checked once, by its frames,
// and recorded; one that fails, or no longer has the length it was recorded with, is fetched
// again.
class OlderFiles : public DownloadsFixture, public ::testing::WithParamInterface<OlderCase> {};

TEST_P(OlderFiles, CountWhenTheyAreWholeAndAreFetchedAgainOtherwise) {
    const OlderCase& c = GetParam();
    const std::string served = Mp3Song("served");
    InTestServer web(
        [&](const std::string&) { return Reply("200 OK", Length(served.size()), served); });
    web.Start();
    const std::string found = c.bytes();
    Keep("Sun.mp3", found);
    if (c.recorded != Recorded::No)
        SongManifest::Record(
            data.path(), "Sun.mp3",
            {std::int64_t(found.size()) + (c.recorded == Recorded::OtherLength), "http://old"});
    RunToEnd(box->CheckAudio(screen, Song("Sun", web.Url("/sun.mp3"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    const auto entry = SongManifest::Find(data.path(), "Sun.mp3");
    if (c.kept) {
        EXPECT_TRUE(web.received().empty()) << "not fetched";
        EXPECT_TRUE(Read(data / "Sun.mp3") == found);
        const std::string source = c.recorded != Recorded::No ? "http://old" : web.Url("/sun.mp3");
        EXPECT_EQ(entry, (SongManifest::Entry{std::int64_t(found.size()), source}));
    } else {
        EXPECT_EQ(web.received().size(), 1u);
        EXPECT_TRUE(log.Contains("The song file Sun.mp3 is fetched again"));
        EXPECT_TRUE(Read(data / "Sun.mp3") == served);
        EXPECT_EQ(entry, (SongManifest::Entry{std::int64_t(served.size()), web.Url("/sun.mp3")}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Found, OlderFiles,
    ::testing::Values(
        OlderCase{"Whole", [] { return Mp3Song("old"); }, Recorded::No, true},
        OlderCase{"Cut", [] { return Mp3Song("old").substr(0, 100001); }, Recorded::No, false},
        OlderCase{"Text", [] { return std::string("<html>oops</html>\n"); }, Recorded::No, false},
        OlderCase{"Recorded", [] { return Mp3Song("old"); }, Recorded::AsItIs, true},
        OlderCase{"ChangedSinceRecorded", [] { return Mp3Song("old"); }, Recorded::OtherLength,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// A Myanmar title, as the server sends it, and the name older versions stored its file under.
const std::string kMyanmar = "\u1000\u103C\u1031\u102C\u1004\u103A";
std::string OlderFileName(std::string title) {
    CatalogText::ToDisplayForm(title);
    return AssetBundlesManager::SafeFileName(title) + ".mp3";
}

TEST_F(Downloads, ASongIsStoredUnderItsTitleAsTheServerSendsIt) {
    ServeSong("cat");
    RunToEnd(box->CheckAudio(screen, Song(kMyanmar, SongUrl("cat"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_TRUE(fs::exists(data / (kMyanmar + ".mp3")));
    EXPECT_TRUE(SongManifest::Find(data.path(), kMyanmar + ".mp3"));
    // No name holds a code point of the private-use area (UTF-8 EE..EF lead bytes there).
    for (const auto& name : DataFiles())
        EXPECT_EQ(name.find_first_of("\xee\xef"), std::string::npos) << name;
}

// A file under the older name is moved to the new one on the first look, with its manifest
// entry where it has one, so nothing is fetched twice.
class OlderName : public DownloadsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(OlderName, IsMovedToTheTitlesOwnOnTheFirstLook) {
    const bool recorded = GetParam();
    const std::string older = OlderFileName(kMyanmar), name = kMyanmar + ".mp3";
    ASSERT_NE(older, name);
    InTestServer web([](const std::string&) { return Reply("404 Not Found", Length(0), ""); });
    web.Start();
    const std::string song = Mp3Song("cat");
    Keep(older, song);
    if (recorded) SongManifest::Record(data.path(), older, {std::int64_t(song.size()), "http://a"});

    RunToEnd(box->CheckAudio(screen, Song(kMyanmar, web.Url("/cat.mp3"))));
    EXPECT_EQ(listener->messages, std::vector<std::string>{"AudioDownloaded"});
    EXPECT_TRUE(web.received().empty()) << "not fetched";
    EXPECT_FALSE(fs::exists(data / older));
    EXPECT_TRUE(Read(data / name) == song);
    EXPECT_FALSE(SongManifest::Find(data.path(), older));
    EXPECT_EQ(SongManifest::Find(data.path(), name),
              (SongManifest::Entry{std::int64_t(song.size()),
                                   recorded ? "http://a" : web.Url("/cat.mp3")}));
    EXPECT_TRUE(log.Contains("Moved the song file " + older + " to " + name));
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{SongManifest::kFileName, name}));
}

INSTANTIATE_TEST_SUITE_P(Manifest, OlderName, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Recorded" : "Unrecorded"; });

// Partial files not written to for a day are removed when the box starts; younger ones, songs and
// other files stay.
class StartSweep : public DownloadsFixture {
protected:
    void SetUp() override {
        const auto now = fs::file_time_type::clock::now();
        for (const auto& [file, age] : std::vector<std::pair<std::string, std::chrono::hours>>{
                 {".song-0123456789abcdef.part", std::chrono::hours(48)},
                 {".song-fedcba9876543210.part", std::chrono::hours(1)},
                 {"Old.mp3", std::chrono::hours(48)},
                 {".other.part", std::chrono::hours(48)}}) {
            std::ofstream(data / file) << "bytes";
            fs::last_write_time(data / file, now - age);
        }
        DownloadsFixture::SetUp();
    }
};

TEST_F(StartSweep, RemovesPartialFilesLeftForADay) {
    EXPECT_EQ(DataFiles(),
              (std::vector<std::string>{".other.part", ".song-fedcba9876543210.part", "Old.mp3"}));
    EXPECT_TRUE(log.Contains("Removed 1 abandoned song downloads"));
}

} // namespace
