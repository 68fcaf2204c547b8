// File caches and offline caches in a temporary data folder: cache keys, picture validity with
// controlled file times, data files, appends without duplicates, and the sync with and without
// a network, whose senders post to the in-test server.
#include "client/UrlShortener.h"
#include "client/VD_CacheManager.h"
#include "client/VD_ClientUi.h"
#include "client/VD_OfflineCacheManager.h"
#include "client/VD_Resource.h"
#include "engine/render/ImageCodec.h"
#include "engine/storage/Files.h"
#include "engine/tasks/TaskPool.h"
#include "profile/PlayerProfile.h"
#include "profile/VD_Profile.h"
#include "tests/client/ClientHttpFixture.h"

#include <atomic>
#include <future>
#include <random>

namespace {

namespace fs = std::filesystem;
using client_test::ClientHttpFixture;

// Checks what the client keeps on disk: files named by a number worked out from an address, and
// files of unsent records, one record a line. CacheTest covers the first kind, from writing and
// ageing to clearing. OfflineTest covers the second: a test stores records, registers senders by
// kind and starts a sync, which checks the connection, hands each record to its sender and drops
// it from the file once the server accepts it. Picture writes and appends run on workers, so the
// task pool has to be idle before their files are checked.
struct DecodeCase {
    const char* name;
    const char* text;
    int32_t value;
};
// Shown in test names instead of the case's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// Decode reads base-62 digits from the highest down, multiplying by 62 before it adds the next:
// "ba" is 1 * 62 + 0 = 62. A character outside the alphabet adds -1, so "b" followed by one gives
// 62 - 1 = 61.
TEST_P(Decode, GivesTheWrappedBase62Value) {
    EXPECT_EQ(UrlShortener::Decode(GetParam().text), GetParam().value);
}

// The four-byte character counts twice: 1 becomes 1 * 62 - 1 = 61, then 61 * 62 - 1 = 3781. Long
// addresses wrap around in 32 bits, so negative values are normal.
INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    ::testing::Values(DecodeCase{"Empty", "", 0}, DecodeCase{"One", "b", 1},
                      DecodeCase{"SixtyTwo", "ba", 62}, DecodeCase{"LastDigit", "9", 61},
                      DecodeCase{"OutsideTheAlphabet", "-", -1},
                      DecodeCase{"ZeroThenOutside", "a-", -1},
                      // 62^11 - 1 reduced modulo 2^32, as two's complement.
                      DecodeCase{"Wraps", "99999999999", -1926563841},
                      // Characters are UTF-16 code units: U+00E9 (two UTF-8 bytes) and U+1000
                      // (three) are one unit each, -1 once; U+1F600 (four) is two units.
                      DecodeCase{"TwoByteCharacter", "b\xC3\xA9", 61},
                      DecodeCase{"MyanmarCharacter", "b\xE1\x80\x80", 61},
                      DecodeCase{"CharacterOutsideTheBmp", "b\xF0\x9F\x98\x80", 3781},
                      DecodeCase{"MyanmarAddress",
                                 "https://cdn.example/\xE1\x80\x80\xE1\x80\xB1.png", 2047586368},
                      // A sequence cut short reads as one replacement character.
                      DecodeCase{"CutShortSequence", "b\xE1\x80", 61}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(UrlShortenerTest, EncodeIsTheInverseForPositiveNumbers) {
    EXPECT_EQ(UrlShortener::Encode(61), "9");
    EXPECT_EQ(UrlShortener::Encode(62), "ba");
    // Zero and negative numbers have no text. Decode turns the empty text into 0, so the way there
    // and back holds from 1 up.
    EXPECT_EQ(UrlShortener::Encode(0), "");
    EXPECT_EQ(UrlShortener::Encode(-5), "");
    // The steps in length are covered: 3843 is 62 * 62 - 1, the last number with two digits, and
    // 3844 the first with three. The last value is the largest int32_t.
    for (int32_t n : {1, 61, 62, 3843, 3844, 123456789, 2147483647})
        EXPECT_EQ(UrlShortener::Decode(UrlShortener::Encode(n)), n) << n;
}

class CacheTest : public ClientHttpFixture {
protected:
    fs::path data() const { return folder / "data"; }
    // Writes a filler file that looks `age` old. The time is set after the write, which would
    // otherwise renew it.
    void Write(const fs::path& p, size_t bytes, std::chrono::seconds age = {}) {
        ASSERT_TRUE(engine::Files::ReplaceAtomically(p, std::string(bytes, 'p')));
        fs::last_write_time(p, fs::file_time_type::clock::now() - age);
    }
};

TEST_F(CacheTest, FileNamesAreTheKeyOfTheAddress) {
    const std::string url = "https://cdn.example/a.png";
    EXPECT_EQ(VD_CacheManager::GetLocalURL(url),
              (data() / (std::to_string(UrlShortener::Decode(url)) + ".png")).string());
    // The key is the decimal number with its sign, so file names may start with a minus.
    EXPECT_EQ(VD_CacheManager::Key("-"), "-1");
}

struct ValidityCase {
    const char* name;
    size_t bytes;
    std::chrono::seconds age;
    bool valid;
    bool fileStays;
};
void PrintTo(const ValidityCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureValidity : public CacheTest, public ::testing::WithParamInterface<ValidityCase> {};

TEST_P(PictureValidity, FollowsSizeAndAge) {
    const auto& c = GetParam();
    const std::string url = "https://cdn.example/icon.png";
    Write(VD_CacheManager::GetLocalURL(url), c.bytes, c.age);
    // More than a query: a file that is too small is deleted here, so the existence check has to
    // follow.
    EXPECT_EQ(VD_CacheManager::HasCachedImage(url), c.valid);
    EXPECT_EQ(fs::exists(VD_CacheManager::GetLocalURL(url)), c.fileStays);
}

using std::chrono::hours;
using std::chrono::seconds;
// A file of up to 1000 bytes is invalid and deleted; one older than 150 hours is invalid but
// stays. The clock runs on between the write and the check, so the case below the limit leaves two
// seconds of room, while one second over can only grow.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureValidity,
    ::testing::Values(ValidityCase{"exactly1000", 1000, seconds(0), false, false},
                      ValidityCase{"tiny", 10, seconds(0), false, false},
                      ValidityCase{"just1001", 1001, seconds(0), true, true},
                      ValidityCase{"under150Hours", 5000, hours(150) - seconds(2), true, true},
                      ValidityCase{"over150Hours", 5000, hours(150) + seconds(1), false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture with a different colour in each pixel, large enough to pass the size test.
VD_CacheManager::Picture Gradient(int w, int h) {
    engine::render::Bitmap b(w, h);
    // The fixed seed gives the same picture on each run, and the noise in blue keeps PNG from
    // compressing the file below the size limit.
    std::minstd_rand noise(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = b.at(x, y);
            // Scaled so that the last column gets 255; w and h have to be at least 2, as 1 would
            // divide by zero.
            p[0] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<std::uint8_t>(noise() >> 8);
            p[3] = 255;
        }
    return std::make_shared<engine::render::Texture>(std::move(b));
}

TEST_F(CacheTest, PicturesAreWrittenOnAWorkerAndRead) {
    auto picture = Gradient(40, 30); // noisy enough to stay over 1000 bytes as a PNG
    VD_CacheManager::AddImageToCache("https://x/p.png", picture);
    // AddImageToCache leaves the writing to a worker, so the file may not exist before this wait.
    runner.loop().tasks().WaitIdle();
    ASSERT_GT(fs::file_size(VD_CacheManager::GetLocalURL("https://x/p.png")), 1000u);
    EXPECT_TRUE(VD_CacheManager::HasCachedImage("https://x/p.png"));
    auto back = VD_CacheManager::GetImageFromCache("https://x/p.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 40);
    EXPECT_EQ(back->height(), 30);
    // PNG loses nothing, so the bytes have to match exactly.
    EXPECT_EQ(back->pixels().rgba, picture->pixels().rgba);
    EXPECT_FALSE(VD_CacheManager::GetImageFromCache("https://x/none.png"));
    // Passes the size test but cannot be decoded, which gives null just like a missing file.
    Write(VD_CacheManager::GetLocalURL("https://x/broken.png"), 2000); // not a picture
    EXPECT_FALSE(VD_CacheManager::GetImageFromCache("https://x/broken.png"));
    VD_CacheManager::DestroyCachedImage("https://x/p.png");
    EXPECT_FALSE(fs::exists(VD_CacheManager::GetLocalURL("https://x/p.png")));
}

TEST(ScaleTextureTest, ResamplesBilinearlyToTheTargetSize) {
    engine::render::Bitmap two(2, 1);
    two.at(0, 0)[0] = 0;
    two.at(1, 0)[0] = 200;
    auto src = std::make_shared<engine::render::Texture>(std::move(two));
    auto wide = VD_CacheManager::ScaleTexture(src, 4, 1);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 4);
    // Positions 0, .25, .5, .75 of a two-texel row: clamped edge, then the blend toward 200.
    std::vector<int> reds;
    for (int x = 0; x < 4; ++x) reds.push_back(wide->pixels().at(x, 0)[0]);
    // Each target position u samples at u * 2 - 0.5 in source texels: -0.5 clamps to 0, then 0,
    // 0.5 and 1 give 0, 100 and 200.
    EXPECT_EQ(reds, (std::vector<int>{0, 0, 100, 200}));
    auto flat =
        VD_CacheManager::ScaleTexture(engine::render::Texture::SolidColor(5, 5, 0x336699ff), 9, 3);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->height(), 3);
    // Blending equal colours must give that colour again in all four channels, also in the last
    // row.
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(std::vector<std::uint8_t>(flat->pixels().at(x, 2), flat->pixels().at(x, 2) + 4),
                  std::vector<std::uint8_t>(
                      engine::render::Texture::SolidColor(1, 1, 0x336699ff)->pixels().rgba));
    EXPECT_FALSE(VD_CacheManager::ScaleTexture(src, 0, 3));
    EXPECT_FALSE(VD_CacheManager::ScaleTexture(nullptr, 3, 3));
}

TEST_F(CacheTest, TwoAddressesWithOneKeyShareAFile) {
    // "b" and "ab" both decode to 1 ("a" is the digit 0).
    ASSERT_EQ(UrlShortener::Decode("b"), UrlShortener::Decode("ab"));
    VD_CacheManager::SaveDataToFile("b", "first");
    // Replaces the first text: the file is named by the key alone, so the address "b" now reads
    // what "ab" stored.
    VD_CacheManager::SaveDataToFile("ab", "second");
    EXPECT_EQ(VD_CacheManager::LoadDataFromFile("b"), "second");
}

TEST_F(CacheTest, DataFilesRoundTripAndMissingReadsEmpty) {
    EXPECT_FALSE(VD_CacheManager::HasDataExist("https://x/cfg"));
    // A missing file reads as empty text and is no error, so HasDataExist is the call that tells
    // of its absence.
    EXPECT_EQ(VD_CacheManager::LoadDataFromFile("https://x/cfg"), "");
    VD_CacheManager::SaveDataToFile("https://x/cfg", "\xE1\x80\x80 text");
    EXPECT_TRUE(VD_CacheManager::HasDataExist("https://x/cfg"));
    EXPECT_EQ(VD_OfflineCacheManager::LoadDataFromFile("https://x/cfg"), "\xE1\x80\x80 text");
    // The length is given because the text ends in a zero byte, which a plain literal would lose.
    // This form writes on a worker, hence the wait before reading.
    VD_CacheManager::SaveDataToFile("https://x/song", ".mp3", std::string("ID3\0", 4));
    runner.loop().tasks().WaitIdle();
    EXPECT_EQ(engine::Files::ReadAll(data() / (VD_CacheManager::Key("https://x/song") + ".mp3")),
              std::string("ID3\0", 4));
}

TEST_F(CacheTest, ClearingRemovesFilesButNotTheProfile) {
    VD_Profile::AccessToken("keep-me");
    Write(data() / "1.png", 2000);
    Write(data() / "2.data", 10);
    Write(data() / "song.mp3", 10);
    VD_CacheManager::ClearCachedImages();
    EXPECT_FALSE(fs::exists(data() / "1.png"));
    EXPECT_TRUE(fs::exists(data() / "2.data"));
    VD_CacheManager::ClearAllCaches();
    EXPECT_TRUE(fs::is_empty(data()));
    EXPECT_EQ(VD_Profile::AccessToken(), "keep-me");
    fs::remove_all(data());
    VD_CacheManager::ClearAllCaches(); // a missing folder: nothing happens
    // Clearing does not make the folder again.
    EXPECT_FALSE(fs::exists(data()));
}

// Offline caches.
struct RecordingUi : VD_ClientUi {
    std::atomic<int> shown{0}, hidden{0};
    void ShowBusy() override { ++shown; }
    void HideBusy() override { ++hidden; }
};

// cache_type picks the sender. None of these texts is part of another, since an append skips a
// record already contained in its file.
const std::string kOpen = R"({"cache_type":"analytics_event","type":"open","data":{"n":1}})";
const std::string kShare = R"({"cache_type":"analytics_event","type":"share","data":{"n":2}})";
const std::string kLevel = R"({"cache_type":"player_key_value","data":{"level":4}})";

class OfflineTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        ui = std::make_shared<RecordingUi>();
        VD_ClientUi::Install(ui);
        manager = Place(engine::GameObject::Create("Offline"));
    }
    // The manager the scene holds.
    virtual VD_OfflineCacheManager* Place(engine::GameObject* o) {
        return o->AddComponent<VD_OfflineCacheManager>();
    }
    void TearDown() override {
        // Senders are shared by the whole process, and some capture a test's locals by reference,
        // so they may not outlive the test.
        VD_OfflineCacheManager::ForgetSenders();
        VD_ClientUi::Install(nullptr);
        CacheTest::TearDown();
    }
    // A record is acknowledged when the server answers with code 200.
    static VD_Resource::Callback Acknowledge(VD_OfflineCacheManager::Done done) {
        return [done](const engine::HttpResult& r) {
            // Stays -1 after a transport error, so done receives false then too and the record is
            // kept.
            int code = -1;
            if (!r.hasError()) VD_Resource::LoadJData(r.text(), code);
            done(code == 200);
            return 0;
        };
    }
    // The record goes as the form field "record" to `path`.
    static void PostRecord(const VD_JObject& record, const std::string& path,
                           VD_OfflineCacheManager::Done done) {
        VD_Resource::Post(path, VD_Resource::Data{{"record", VD_Json::Dump(record)}},
                          Acknowledge(std::move(done)));
    }
    static void PostTo(const std::string& kind, const std::string& path) {
        VD_OfflineCacheManager::RegisterSender(
            kind, [path](const VD_JObject& record, VD_OfflineCacheManager::Done done) {
                PostRecord(record, path, std::move(done));
            });
    }
    // Refuses (code 500 in the envelope) every record whose text holds `fragment`.
    void Refuse(std::string fragment) {
        Respond([fragment](const httplib::Request& req, httplib::Response& res) {
            // A request without a record, such as the connection check, is answered with 200, so
            // only records are refused.
            bool refuse = req.has_param("record") &&
                          req.get_param_value("record").find(fragment) != std::string::npos;
            // The refusal is in the envelope's code; the HTTP exchange itself succeeds.
            res.set_content(refuse ? R"({"code":500,"message":"no"})"
                                   : R"({"code":200,"message":{}})",
                            "application/json");
        });
    }
    bool SyncDone() {
        // Waits for the requests as well as the flag, so that no reply arrives after the test has
        // begun its checks.
        return RunUntil([&] { return !manager->IsSyncing() && http->inFlight() == 0; });
    }
    // The records that reached `path`, in the order they arrived.
    std::vector<std::string> Sent(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& r : Requests())
            if (r.path == path) out.push_back(r.param("record"));
        return out;
    }
    std::vector<std::string> Lines(std::string_view file) {
        runner.loop().tasks().WaitIdle();
        return VD_OfflineCacheManager::ReadRecords(data() / file);
    }
    void Append(std::string_view file, std::string_view record) {
        VD_OfflineCacheManager::AddToOfflineCache(file, record);
    }
    // Appends from several workers may land in any order; this one is written when it returns.
    void Store(std::string_view file, std::string_view record) {
        Append(file, record);
        runner.loop().tasks().WaitIdle();
    }
    std::string Read(std::string_view file) {
        runner.loop().tasks().WaitIdle();
        // A missing file must not pass for an empty one, which is what a finished sync leaves.
        return engine::Files::ReadAll(data() / file).value_or("<missing>");
    }
    void SignIn() {
        VD_Profile::User("{\"u\":1}");
        VD_Profile::Player("{\"p\":1}");
        VD_Profile::AccessToken("tok");
        // A sync starts only with a signed-in user and this flag set.
        PlayerProfile::NeedSync(true);
    }
    // Two analytics events and a player value, each kind with a sender that posts it.
    void StoreThree() {
        // Store and not Append, as the order of the lines is checked after sending.
        Store("event-caches.data", kOpen);
        Store("event-caches.data", kShare);
        Store("player-key-value-caches.data", kLevel);
        PostTo("analytics_event", "/analytics/events");
        PostTo("player_key_value", "/kv");
    }
    // A record in every file, and two lines a sync cannot read in the analytics file: a cut-off
    // record and an empty one (only the ",").
    void FillAll() {
        // The same record goes to each file; duplicates are looked for within one file only.
        for (const auto& name : manager->fileNames)
            Append(name, R"({"cache_type":"analytics_event","type":"t"})");
        // Lets the records land first, since the next lines go straight into the file on this
        // thread.
        runner.loop().tasks().WaitIdle();
        ASSERT_TRUE(engine::Files::AppendLine(data() / "event-caches.data",
                                              R"({"cache_type":"analytics_ev,)"));
        ASSERT_TRUE(engine::Files::AppendLine(data() / "event-caches.data", ","));
    }

    std::shared_ptr<RecordingUi> ui;
    VD_OfflineCacheManager* manager = nullptr;
};

TEST_F(OfflineTest, AnAppendIsOneLineAndADuplicateIsNotWritten) {
    const std::string a = R"({"cache_type":"analytics_event","type":"open","data":{"n":1}})";
    Append("event-caches.data", a);
    Append("event-caches.data", a);
    Append("event-caches.data", R"({"n":1})"); // contained in the first line
    EXPECT_EQ(Read("event-caches.data"), a + ",\n");
    Append("event-caches.data", "{\n\"b\": 2\n}"); // one record, one line
    // Line breaks inside a record become spaces, because reading goes line by line.
    EXPECT_EQ(Read("event-caches.data"), a + ",\n{ \"b\": 2 },\n");
}

TEST_F(OfflineTest, AnAppendsLogLinesUseTheSecretsKnownWhenItWasHandedOver) {
    VD_Config::bReleaseVersion = false;
    engine::LogCapture log;
    // Every worker held, so that the append runs only after the configuration has gone.
    engine::TaskPool& pool = runner.loop().tasks();
    std::promise<void> release;
    std::shared_future<void> go = release.get_future().share();
    // One waiting job for each thread leaves none free, so the append stays in the queue.
    for (size_t i = 0; i < pool.threadCount(); ++i) pool.Submit([go] { go.wait(); });
    Append("event-caches.data", R"({"cache_type":"analytics_event","data":{"k":"APPKEY-9f8e7d"}})");
    // The configuration that knows the app key goes before the append runs; the key can only be
    // masked if the secrets were taken on handing over.
    engine::GameObject::Destroy(config->gameObject());
    runner.Step();
    release.set_value();
    pool.WaitIdle();
    EXPECT_TRUE(log.Contains("Writing new field! "));
    EXPECT_FALSE(log.Contains("APPKEY-9f8e7d"));
    // Masking concerns the log alone; the file keeps the record as it was, or the server would get
    // a changed one.
    EXPECT_NE(Read("event-caches.data").find("APPKEY-9f8e7d"), std::string::npos);
}

// Under ThreadSanitizer (the tsan preset): the workers' debug lines must not read the scene
// while the main thread changes it.
TEST_F(OfflineTest, AppendsLogWhileTheMainThreadChangesTheScene) {
    VD_Config::bReleaseVersion = false;
    engine::SceneSingleton<VD_Config>::Forget(); // a look-up would walk the tree
    engine::LogCapture log;
    for (int i = 0; i < 20; ++i) {
        // The number makes each record different, and the closing brace keeps n = 1 from being
        // found inside n = 10.
        Append("event-caches.data",
               R"({"cache_type":"analytics_event","n":)" + std::to_string(i) + "}");
        engine::GameObject::Create("Busy " + std::to_string(i))
            ->AddComponent<VD_OfflineCacheManagerExtended>();
        runner.Step();
    }
    runner.loop().tasks().WaitIdle();
    EXPECT_EQ(Lines("event-caches.data").size(), 20u);
    EXPECT_EQ(log.Count("Writing new field! "), 20u);
}

TEST_F(OfflineTest, ConcurrentAppendsOfOneRecordWriteItOnce) {
    // 120 appends for 40 different records; copies of one may run on several workers at once, so
    // looking for a duplicate and writing have to be one step.
    for (int round = 0; round < 40; ++round)
        for (int copy = 0; copy < 3; ++copy)
            Append("player-key-value-caches.data",
                   R"({"cache_type":"player_key_value","data":{"k":)" + std::to_string(round) +
                       "}}");
    auto lines = VD_OfflineCacheManager::ReadRecords(data() / "player-key-value-caches.data");
    runner.loop().tasks().WaitIdle();
    lines = VD_OfflineCacheManager::ReadRecords(data() / "player-key-value-caches.data");
    EXPECT_EQ(lines.size(), 40u);
    // Forty lines with forty different texts: nothing written twice and nothing lost.
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(unique.size(), 40u);
}

TEST_F(OfflineTest, ASyncWithANetworkEmptiesEveryFile) {
    SignIn();
    FillAll();
    VD_Config::bReleaseVersion = false;
    engine::LogCapture log;
    PostTo("analytics_event", "/analytics/events");
    manager->SyncAllOfflineCaches();
    // The busy display is raised inside the call itself, before any frame has run.
    EXPECT_EQ(ui->shown, 1);
    ASSERT_TRUE(SyncDone());
    // The two unreadable lines are reported and dropped: they can never be sent.
    EXPECT_EQ(log.Count("Cache parsing error"), 2u);
    for (const auto& name : manager->fileNames) EXPECT_EQ(Read(name), "") << name;
    EXPECT_EQ(Requests().front().path, "/check_connection");
    EXPECT_EQ(Sent("/analytics/events").size(), 4u); // one a file
    EXPECT_EQ(ui->hidden, 1);
    EXPECT_TRUE(PlayerProfile::NeedSync()); // the sync leaves the flag alone
}

TEST_F(OfflineTest, ASyncSendsEachRecordThroughTheSenderOfItsKind) {
    SignIn();
    StoreThree();
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    EXPECT_EQ(Sent("/analytics/events"), (std::vector<std::string>{kOpen, kShare}));
    EXPECT_EQ(Sent("/kv"), std::vector<std::string>{kLevel});
    EXPECT_EQ(Read("event-caches.data"), "");
    EXPECT_EQ(Read("player-key-value-caches.data"), "");
}

TEST_F(OfflineTest, ARefusedRecordStaysForTheNextSync) {
    SignIn();
    StoreThree();
    Refuse("\"share\"");
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    EXPECT_EQ(Sent("/analytics/events").size(), 2u);
    EXPECT_EQ(Lines("event-caches.data"), std::vector<std::string>{kShare});
    EXPECT_EQ(Read("player-key-value-caches.data"), "");

    // No record holds this text, so all are accepted now.
    Refuse("nothing refused now");
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    // Requests adds up over both syncs: kOpen went once, kShare was refused and then sent again.
    EXPECT_EQ(Sent("/analytics/events"), (std::vector<std::string>{kOpen, kShare, kShare}));
    EXPECT_EQ(Read("event-caches.data"), "");
}

TEST_F(OfflineTest, ARecordWhoseSendFailsInTransportStays) {
    SignIn();
    Store("event-caches.data", kOpen);
    // The connection check reaches the server; the record's address does not.
    VD_OfflineCacheManager::RegisterSender(
        "analytics_event", [](const VD_JObject&, VD_OfflineCacheManager::Done done) {
            // Port 1 on this machine is taken to have no listener, so the connection fails and no
            // envelope comes back.
            VD_Resource::GetDirect("http://127.0.0.1:1/analytics/events", std::nullopt,
                                   Acknowledge(std::move(done)));
        });
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    EXPECT_EQ(Lines("event-caches.data"), std::vector<std::string>{kOpen});
}

TEST_F(OfflineTest, ARecordOfAKindWithoutASenderStaysWithOneLogLine) {
    SignIn();
    const std::string levelRecord = R"({"cache_type":"level_score","score":3})";
    Store("level-caches.data", levelRecord);
    Store("event-caches.data", kOpen);
    PostTo("analytics_event", "/analytics/events");
    engine::LogCapture log;
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    EXPECT_EQ(Lines("level-caches.data"), std::vector<std::string>{levelRecord});
    EXPECT_EQ(log.Count("No sender for cached records of kind \"level_score\""), 1u);
    // A kind without a sender does not hold up the records in other files.
    EXPECT_EQ(Read("event-caches.data"), "");
}

TEST_F(OfflineTest, ARecordAppendedWhileTheSyncSendsIsKept) {
    SignIn();
    Store("event-caches.data", kOpen);
    const std::string late = R"({"cache_type":"analytics_event","type":"late"})";
    VD_OfflineCacheManager::RegisterSender(
        "analytics_event", [&](const VD_JObject& record, VD_OfflineCacheManager::Done done) {
            // Another failed post is cached while this record is on its way.
            Store("event-caches.data", late);
            PostRecord(record, "/analytics/events", std::move(done));
        });
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    EXPECT_EQ(Sent("/analytics/events"), std::vector<std::string>{kOpen});
    // The sync may remove only what it has sent; emptying the file, or writing back what it read
    // at the start, would lose this record.
    EXPECT_EQ(Lines("event-caches.data"), std::vector<std::string>{late});
}

TEST_F(OfflineTest, ASecondSyncWhileOneRunsSendsNothingTwice) {
    SignIn();
    Store("event-caches.data", kOpen);
    PostTo("analytics_event", "/analytics/events");
    manager->SyncAllOfflineCaches();
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    // One check and one show, so the second call gave up before doing anything.
    EXPECT_EQ(Sent("/check_connection").size(), 1u);
    EXPECT_EQ(Sent("/analytics/events").size(), 1u);
    EXPECT_EQ(ui->shown, 1);
}

TEST_F(OfflineTest, ASyncCreatesMissingFilesEmpty) {
    SignIn();
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(RunUntil([&] { return fs::exists(data() / "player-key-value-caches.data"); }));
    // Read gives "<missing>" for an absent file, so an empty text also proves that it was made.
    for (const auto& name : manager->fileNames) EXPECT_EQ(Read(name), "") << name;
}

TEST_F(OfflineTest, ASyncWithoutANetworkLeavesTheFiles) {
    SignIn();
    FillAll();
    PostTo("analytics_event", "/analytics/events");
    std::vector<std::string> before;
    for (const auto& name : manager->fileNames) before.push_back(Read(name));
    // Nothing answers at this host, so the connection check fails and no record is sent.
    config->productionHost = "http://127.0.0.1:1";
    engine::LogCapture log;
    VD_Config::bReleaseVersion = false;
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(RunUntil([&] { return ui->hidden == 1; }));
    EXPECT_TRUE(log.Contains("No internet connection!"));
    EXPECT_FALSE(manager->IsSyncing());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Read(manager->fileNames[i]), before[i]) << manager->fileNames[i];
    // Guards the comparison above, which files that were empty from the start would pass too.
    EXPECT_NE(before[0], "");
}

TEST_F(OfflineTest, NoSyncWhenSignedOutOrNotNeeded) {
    FillAll();
    manager->SyncAllOfflineCaches(); // nobody signed in
    SignIn();
    // SignIn has set the flag, so it is cleared again: this call has a user and lacks only the
    // need for a sync.
    PlayerProfile::NeedSync(false);
    manager->SyncAllOfflineCaches();
    runner.StepFrames(10);
    EXPECT_EQ(ui->shown, 0);
    EXPECT_TRUE(Requests().empty());
    EXPECT_NE(Read("event-caches.data"), "");
}

TEST_F(OfflineTest, AnAppendAfterTheSyncIsKept) {
    SignIn();
    FillAll();
    PostTo("analytics_event", "/analytics/events");
    manager->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    Append("event-caches.data", R"({"cache_type":"analytics_event","type":"late"})");
    EXPECT_EQ(Read("event-caches.data"), R"({"cache_type":"analytics_event","type":"late"},)"
                                         "\n");
}

class ExtendedOfflineTest : public OfflineTest {
protected:
    // Runs the inherited SetUp and helpers with the derived manager in the scene, so `manager`
    // points to it through the base class.
    VD_OfflineCacheManager* Place(engine::GameObject* o) override {
        return o->AddComponent<VD_OfflineCacheManagerExtended>();
    }
};

TEST_F(ExtendedOfflineTest, TheExtendedManagerMayStandInForTheManager) {
    ASSERT_EQ(VD_OfflineCacheManager::instance(), manager);
    ASSERT_TRUE(dynamic_cast<VD_OfflineCacheManagerExtended*>(manager));
    SignIn();
    FillAll();
    PostTo("analytics_event", "/analytics/events");
    VD_OfflineCacheManager::instance()->SyncAllOfflineCaches();
    ASSERT_TRUE(SyncDone());
    for (const auto& name : manager->fileNames) EXPECT_EQ(Read(name), "") << name;

    // Player-score replies of any shape are read through the replaced handler and nothing is
    // kept: the data folder holds the four empty cache files and nothing else.
    int sent = 0, replies = 0;
    // A list with a good score, a text score and a bare number, then a refusal, then something
    // that is no JSON.
    for (const char* body : {R"({"code":200,"message":[{"score":5},{"score":"x"},3]})",
                             R"({"code":404,"message":"none"})", "<html>502</html>"}) {
        RespondWith(body);
        connector->HttpGetDirect(base + "/scores", std::nullopt, [&](const engine::HttpResult& r) {
            ++replies;
            return manager->callbackPlayerScores(r);
        });
        ++sent;
        ASSERT_TRUE(RunUntil([&] { return replies == sent; }));
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(data())) {
        ++files;
        // Size 0 and the count below together show that no reply was stored, neither in a cache
        // file nor in a new one.
        EXPECT_EQ(fs::file_size(entry.path()), 0u) << entry.path();
    }
    EXPECT_EQ(files, manager->fileNames.size());
}

} // namespace
