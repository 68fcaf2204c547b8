#include "devserver/MediaFiles.h"
#include "tests/devserver/ServerFixture.h"

#include <thread>

namespace devserver_test {
namespace {

TEST_F(ServerTest, SongFilesAreServedWholeAndByRange) {
    const std::string mp3 = ReadFile(SourceDir() / "tests/devserver/fixtures/tone.mp3");
    auto whole = client_->Get("/media/songs/song-a.mp3");
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, mp3);
    EXPECT_EQ(whole.headers["content-type"], "audio/mpeg");
    EXPECT_EQ(whole.headers["accept-ranges"], "bytes");

    auto part = client_->Get("/media/songs/song-a.mp3", {{"Range", "bytes=100-199"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, mp3.substr(100, 100));
    EXPECT_EQ(part.headers["content-range"], "bytes 100-199/" + std::to_string(mp3.size()));

    auto tail = client_->Get("/media/songs/song-a.mp3", {{"Range", "bytes=-10"}});
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, mp3.substr(mp3.size() - 10));
    auto rest = client_->Get("/media/songs/song-a.mp3", {{"Range", "bytes=17000-"}});
    EXPECT_EQ(rest.body, mp3.substr(17000));

    auto beyond = client_->Get("/media/songs/song-a.mp3",
                               {{"Range", "bytes=" + std::to_string(mp3.size()) + "-"}});
    EXPECT_EQ(beyond.status, 416);
    EXPECT_EQ(beyond.headers["content-range"], "bytes */" + std::to_string(mp3.size()));
}

class TraversalTest : public ServerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TraversalTest, NoMediaPathLeavesTheContentFolder) {
    auto r = client_->Get(std::string("/media/") + GetParam());
    EXPECT_EQ(r.status, 404) << GetParam();
    EXPECT_EQ(r.body.find("secret outside"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Paths, TraversalTest,
                         ::testing::Values("../outside.mp3", "songs/../../outside.mp3",
                                           "%2e%2e/outside.mp3", "songs/%2e%2e/%2e%2e/outside.mp3",
                                           "..%2foutside.mp3", "songs/song-a.mp3%00.png",
                                           "%2fetc%2fpasswd", "songs\\..\\..\\outside.mp3",
                                           "songs//song-a.mp3", "songs/", "catalog.json/.",
                                           "songs/missing.mp3"));

TEST(MediaFiles, RefusesASymbolicLinkThatLeadsOutside) {
    fs::path root = MakeTempDir();
    fs::create_directories(root / "content");
    WriteFile(root / "secret.txt", "secret");
    fs::create_symlink(root / "secret.txt", root / "content/link.txt");
    WriteFile(root / "content/ok.txt", "ok");
    devserver::MediaFiles media(root / "content");
    EXPECT_FALSE(media.Resolve("link.txt"));
    EXPECT_TRUE(media.Resolve("ok.txt"));
    EXPECT_FALSE(devserver::MediaFiles::IsSafeRelativePath(std::string("ok.txt\0x", 8)));
    fs::remove_all(root);
}

struct FaultCase {
    devserver::FaultMode mode;
    const char* name;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultTest : public ServerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, EachFaultBreaksTheReplyInItsOwnWay) {
    const Form page = {
        {"order_by", "index"}, {"order", "1"}, {"page_index", "0"}, {"count_per_page", "120"}};
    const std::string path = "/audio_contents?" + TestClient::Query(With(AppFields(), page));
    const std::string good = client_->Get(path).body;
    ASSERT_GT(good.size(), 200u);

    devserver::FaultOptions fault;
    fault.mode = GetParam().mode;
    fault.pathPrefix = "/audio_contents";
    fault.slowChunkBytes = 256;
    fault.slowChunkDelayMs = 5;
    server_->Faults().Configure(fault);
    // Other paths are untouched.
    EXPECT_EQ(Code(GetApp("/audio_groups", page)), 200);

    auto r = client_->Get(path, {}, GetParam().mode == devserver::FaultMode::Timeout ? 500 : 10000);
    switch (GetParam().mode) {
    case devserver::FaultMode::Drop:
        EXPECT_FALSE(r.error.empty()) << "a dropped connection is a transport error";
        EXPECT_LT(r.body.size(), good.size());
        break;
    case devserver::FaultMode::Truncate:
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, good.substr(0, good.size() / 2));
        EXPECT_TRUE(Body(r).is_discarded());
        break;
    case devserver::FaultMode::Slow:
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.body, good);
        break;
    case devserver::FaultMode::Garbage:
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(Body(r).is_discarded());
        break;
    case devserver::FaultMode::ServerError:
        EXPECT_EQ(r.status, 500);
        EXPECT_EQ(Code(r), 500);
        break;
    case devserver::FaultMode::Timeout:
        EXPECT_FALSE(r.error.empty()) << "never answered";
        EXPECT_EQ(r.status, 0);
        break;
    case devserver::FaultMode::None:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultTest,
                         ::testing::Values(FaultCase{devserver::FaultMode::Drop, "Drop"},
                                           FaultCase{devserver::FaultMode::Truncate, "Truncate"},
                                           FaultCase{devserver::FaultMode::Slow, "Slow"},
                                           FaultCase{devserver::FaultMode::Garbage, "Garbage"},
                                           FaultCase{devserver::FaultMode::ServerError,
                                                     "ServerError"},
                                           FaultCase{devserver::FaultMode::Timeout, "Timeout"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, FaultProbabilityPicksSomeRequests) {
    devserver::FaultOptions fault;
    fault.mode = devserver::FaultMode::ServerError;
    fault.probability = 0.5;
    server_->Faults().Configure(fault);
    int failed = 0;
    for (int i = 0; i < 60; ++i) failed += client_->Get("/check_connection").status == 500;
    EXPECT_GT(failed, 5);
    EXPECT_LT(failed, 55);
    fault.probability = 0.0;
    server_->Faults().Configure(fault);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(client_->Get("/check_connection").status, 200);
}

TEST_F(ServerTest, AServerErrorFaultHasNoSideEffect) {
    std::string token = Register("fault@example.com");
    devserver::FaultOptions fault;
    fault.mode = devserver::FaultMode::ServerError;
    server_->Faults().Configure(fault);
    PostSigned("/v2/player/credits",
               {{"credits_to_add", "50000"}, {"iap_id", "facebook_share"}, {"game_type", "f"}},
               token);
    server_->Faults().Configure({});
    // The failed request did not use up the one-time reward.
    EXPECT_EQ(Code(PostSigned(
                  "/v2/player/credits",
                  {{"credits_to_add", "50000"}, {"iap_id", "facebook_share"}, {"game_type", "f"}},
                  token)),
              200);
}

} // namespace
} // namespace devserver_test
