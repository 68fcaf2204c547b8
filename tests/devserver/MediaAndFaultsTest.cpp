/*
 * Drives a running test server over HTTP and checks two things: how media files are served, and
 * how injected faults and delays change replies. Media replies are compared byte for byte with a
 * fixture file read from the source tree. Fault tests configure the live server through
 * server_->Faults(), and a setting holds for the following requests until the next Configure call.
 * Anything that needs a healthy server, such as a reference body or a registration, must therefore
 * come before it. One test skips HTTP and calls MediaFiles directly on a temporary folder.
 */
#include "devserver/MediaFiles.h"
#include "devserver/routes/Reply.h"
#include "tests/devserver/ServerFixture.h"

#include <thread>

namespace devserver_test {
namespace {

TEST_F(ServerTest, SongFilesAreServedWholeAndByRange) {
    // The served song-a.mp3 must hold the same bytes as this fixture, which is the reference for
    // the body checks below.
    const std::string mp3 = ReadFile(SourceDir() / "tests/devserver/fixtures/tone.mp3");
    auto whole = client_->Get("/media/songs/song-a.mp3");
    ASSERT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, mp3);
    EXPECT_EQ(whole.headers["content-type"], "audio/mpeg");
    EXPECT_EQ(whole.headers["accept-ranges"], "bytes");

    // Both ends of a range are inclusive, so 100-199 is 100 bytes and matches substr(100, 100).
    auto part = client_->Get("/media/songs/song-a.mp3", {{"Range", "bytes=100-199"}});
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, mp3.substr(100, 100));
    EXPECT_EQ(part.headers["content-range"], "bytes 100-199/" + std::to_string(mp3.size()));

    // With no first position, the number counts back from the end: the last 10 bytes.
    auto tail = client_->Get("/media/songs/song-a.mp3", {{"Range", "bytes=-10"}});
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, mp3.substr(mp3.size() - 10));
    auto rest = client_->Get("/media/songs/song-a.mp3", {{"Range", "bytes=17000-"}});
    EXPECT_EQ(rest.body, mp3.substr(17000));

    // Positions start at 0, so the file's size is one past its last byte. No byte can be sent, and
    // the 416 reply names the size after a star instead of a range.
    auto beyond = client_->Get("/media/songs/song-a.mp3",
                               {{"Range", "bytes=" + std::to_string(mp3.size()) + "-"}});
    EXPECT_EQ(beyond.status, 416);
    EXPECT_EQ(beyond.headers["content-range"], "bytes */" + std::to_string(mp3.size()));
}

// One row of the range table. The strings adapt to the file's size through WithSize, but offset
// and length are plain numbers: 17552 and 17543 fit a fixture of 17553 bytes, so a fixture of
// another size needs those rows changed.
struct RangeCase {
    const char* name;
    std::string range; // "S" stands for the file's size
    long status;
    std::string contentRange; // "" when none; "S" and "L" (size - 1) as in `range`
    // Not read in rows that expect 416, and neither is length, because the body is not compared
    // there.
    long offset;              // of the body in the file
    long length;              // of the body; -1: to the end
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failures instead of its raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

// Works on its own copy of the text. With a size of 17553, "bytes L-L/S" becomes "bytes
// 17552-17552/17553". The size must be at least 1, or size - 1 wraps around to a huge number.
std::string WithSize(std::string text, size_t size) {
    devserver::ReplaceAll(text, "L", std::to_string(size - 1));
    devserver::ReplaceAll(text, "S", std::to_string(size));
    return text;
}

class RangeTest : public ServerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, ARangeIsJudgedAgainstTheFileSize) {
    const RangeCase& c = GetParam();
    const std::string mp3 = ReadFile(SourceDir() / "tests/devserver/fixtures/tone.mp3");
    auto r = client_->Get("/media/songs/song-a.mp3", {{"Range", WithSize(c.range, mp3.size())}});
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.status, c.status);
    // Rows that expect no range header compare with an empty string, so an unexpected header on a
    // whole-file reply fails here.
    EXPECT_EQ(r.headers["content-range"], WithSize(c.contentRange, mp3.size()));
    if (c.status != 416) {
        // A negative length becomes npos, which lets substr run to the end of the file.
        EXPECT_EQ(r.body, mp3.substr(size_t(c.offset),
                                     c.length < 0 ? std::string::npos : size_t(c.length)));
    }
}

// Builds 17 one-byte ranges: 0-0 and then 2-2, 4-4 up to 32-32. The one-byte gaps keep them from
// touching or overlapping, and each is valid by itself, so the number of ranges is what sets this
// row apart.
std::string ManyRanges() {
    std::string text = "bytes=0-0";
    for (int i = 1; i <= 16; ++i) text += "," + std::to_string(2 * i) + "-" + std::to_string(2 * i);
    return text;
}

// When one of two ranges can be satisfied, the reply is an ordinary single range rather than a
// multipart body. The lambda turns each row's name into the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeTest,
    ::testing::Values(
        RangeCase{"Middle", "bytes=100-199", 206, "bytes 100-199/S", 100, 100},
        RangeCase{"ToTheEnd", "bytes=17000-", 206, "bytes 17000-L/S", 17000, -1},
        RangeCase{"LastByte", "bytes=L-L", 206, "bytes L-L/S", 17552, 1},
        RangeCase{"Suffix", "bytes=-10", 206, "bytes 17543-L/S", 17543, -1},
        RangeCase{"SuffixLongerThanTheFile", "bytes=-99999", 206, "bytes 0-L/S", 0, -1},
        RangeCase{"EndPastTheEnd", "bytes=17000-99999", 206, "bytes 17000-L/S", 17000, -1},
        RangeCase{"StartAtTheEnd", "bytes=S-", 416, "bytes */S", 0, 0},
        RangeCase{"StartPastTheEnd", "bytes=99999-100010", 416, "bytes */S", 0, 0},
        RangeCase{"EmptySuffix", "bytes=-0", 416, "bytes */S", 0, 0},
        RangeCase{"OneOfTwoSatisfiable", "bytes=0-9,S-", 206, "bytes 0-9/S", 0, 10},
        // Invalid, or in another unit: ignored, the whole file.
        RangeCase{"EndBeforeStart", "bytes=100-99", 200, "", 0, -1},
        RangeCase{"NotANumber", "bytes=abc", 200, "", 0, -1},
        RangeCase{"OtherUnit", "items=0-5", 200, "", 0, -1},
        RangeCase{"SeventeenRanges", ManyRanges(), 200, "", 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, SeveralRangesComeAsParts) {
    // Both ranges lie inside the file, unlike the OneOfTwoSatisfiable row, so neither drops out
    // and the reply has to carry two parts.
    auto r = client_->Get("/media/songs/song-a.mp3", {{"Range", "bytes=0-9,100-109"}});
    EXPECT_EQ(r.status, 206);
    // Tests for a prefix, because the multipart type is followed by a boundary parameter.
    EXPECT_EQ(r.headers["content-type"].rfind("multipart/byteranges", 0), 0u)
        << r.headers["content-type"];
}

TEST_F(ServerTest, ARangeOnAnEnvelopePathIsIgnored) {
    // One valid and one malformed range: neither may turn the reply into a 206 or a 416.
    for (const char* range : {"bytes=0-5", "bytes=abc"}) {
        auto r = client_->Get("/check_connection", {{"Range", range}});
        EXPECT_EQ(r.status, 200) << range;
        EXPECT_EQ(Code(r), 200) << range << ": " << r.body;
    }
}

class TraversalTest : public ServerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TraversalTest, NoMediaPathLeavesTheContentFolder) {
    auto r = client_->Get(std::string("/media/") + GetParam());
    EXPECT_EQ(r.status, 404) << GetParam();
    // Looks for the outside file's text as well, so a leak in the body is caught whatever the
    // status says.
    EXPECT_EQ(r.body.find("secret outside"), std::string::npos);
}

// The paths climb with plain, percent-encoded and backslash separators. The %00 row decodes to a
// NUL, which would cut a C string short at an existing song. A doubled slash is refused although a
// file system would accept it, and a missing file inside the folder gets the same 404 as the rest.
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
    // The link's own name is harmless and lies inside the folder, so it can be refused only by
    // looking at where it leads.
    fs::create_symlink(root / "secret.txt", root / "content/link.txt");
    WriteFile(root / "content/ok.txt", "ok");
    devserver::MediaFiles media(root / "content");
    EXPECT_FALSE(media.Resolve("link.txt"));
    EXPECT_TRUE(media.Resolve("ok.txt"));
    // The explicit length of 8 keeps the NUL and the x in the string. Without it the string would
    // end at "ok.txt" and the test would check an ordinary name.
    EXPECT_FALSE(devserver::MediaFiles::IsSafeRelativePath(std::string("ok.txt\0x", 8)));
    // The checks above are EXPECTs, which do not leave the function, so the folder is removed even
    // after one fails.
    fs::remove_all(root);
}

// Pairs a mode with the name used for the test. Both fault suites run over the same list, so a new
// row is tested against the readiness path too.
struct FaultCase {
    devserver::FaultMode mode;
    const char* name;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Every way the server can break a reply.
const FaultCase kFaultCases[] = {{devserver::FaultMode::Drop, "Drop"},
                                 {devserver::FaultMode::Truncate, "Truncate"},
                                 {devserver::FaultMode::Slow, "Slow"},
                                 {devserver::FaultMode::Garbage, "Garbage"},
                                 {devserver::FaultMode::ServerError, "ServerError"},
                                 {devserver::FaultMode::Timeout, "Timeout"}};

class FaultTest : public ServerTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, EachFaultBreaksTheReplyInItsOwnWay) {
    const Form page = {
        {"order_by", "index"}, {"order", "1"}, {"page_index", "0"}, {"count_per_page", "120"}};
    const std::string path = "/audio_contents?" + TestClient::Query(With(AppFields(), page));
    // Fetched before the fault is set, as the undamaged body that the broken replies are measured
    // against.
    const std::string good = client_->Get(path).body;
    // With an empty or tiny body, the shorter-than and half-body checks below would prove little.
    ASSERT_GT(good.size(), 200u);

    devserver::FaultOptions fault;
    fault.mode = GetParam().mode;
    fault.pathPrefix = "/audio_contents";
    // Small enough figures for the slow reply to finish well within the 10-second limit used
    // below.
    fault.slowChunkBytes = 256;
    fault.slowChunkDelayMs = 5;
    server_->Faults().Configure(fault);
    // Other paths are untouched.
    EXPECT_EQ(Code(GetApp("/audio_groups", page)), 200);

    // A Timeout reply never comes, so the client's own limit ends the wait. Half a second keeps
    // that case quick, while the others get ten seconds.
    auto r = client_->Get(path, {}, GetParam().mode == devserver::FaultMode::Timeout ? 500 : 10000);
    switch (GetParam().mode) {
    // How much arrives before the connection drops is left open; it just has to be less than the
    // full body.
    case devserver::FaultMode::Drop:
        EXPECT_FALSE(r.error.empty()) << "a dropped connection is a transport error";
        EXPECT_LT(r.body.size(), good.size());
        break;
    // The transfer itself succeeds with status 200, so the damage shows only when the JSON is
    // parsed. The cut is at half the size, rounded down: 1001 bytes would give 500.
    case devserver::FaultMode::Truncate:
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, good.substr(0, good.size() / 2));
        EXPECT_TRUE(Body(r).is_discarded());
        break;
    // Slowness changes the timing alone; the bytes must all arrive.
    case devserver::FaultMode::Slow:
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.body, good);
        break;
    case devserver::FaultMode::Garbage:
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(Body(r).is_discarded());
        break;
    // The body still parses here, and its code agrees with the HTTP status.
    case devserver::FaultMode::ServerError:
        EXPECT_EQ(r.status, 500);
        EXPECT_EQ(Code(r), 500);
        break;
    // Status 0 means that no status line was received.
    case devserver::FaultMode::Timeout:
        EXPECT_FALSE(r.error.empty()) << "never answered";
        EXPECT_EQ(r.status, 0);
        break;
    // Not in kFaultCases, so no test gets here; it lets the switch name the remaining mode.
    case devserver::FaultMode::None:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Launchers wait on the readiness path: whatever breaks every other path leaves it answering.
class ReadinessUnderFaultTest : public ServerTest,
                                public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ReadinessUnderFaultTest, TheReadinessPathAnswersWhileEveryOtherPathIsBroken) {
    // No pathPrefix is given, so the fault covers other paths as well, as the last check confirms.
    devserver::FaultOptions fault;
    fault.mode = GetParam().mode;
    // At one byte every two seconds, a JSON reply would far outlast the 10-second limit, so the
    // Slow case fails if the readiness path is slowed.
    fault.slowChunkBytes = 1;
    fault.slowChunkDelayMs = 2000;
    server_->Faults().Configure(fault);
    auto ready = client_->Get(devserver::FaultInjector::kReadyPath, {}, 10000);
    ASSERT_TRUE(ready.error.empty()) << ready.error;
    EXPECT_EQ(ready.status, 200);
    EXPECT_EQ(Code(ready), 200) << ready.body;
    auto other = client_->Get("/check_connection", {}, 500);
    // Modes fail in different ways: some as a transport error, others as a reply whose code is not
    // 200. Either proves that the fault is active.
    EXPECT_TRUE(!other.error.empty() || Code(other) != 200) << "the fault holds elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadinessUnderFaultTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A latency far beyond the client's patience holds every path but the readiness one.
class ReadinessUnderLatencyTest : public ServerTest {
protected:
    // Ten minutes, far above both the 10-second and the 300-millisecond limits below, so a delayed
    // reply cannot pass by luck.
    void Configure(devserver::DevServerOptions& options) override { options.latencyMs = 600000; }
};

TEST_F(ReadinessUnderLatencyTest, TheReadinessPathIsNotDelayed) {
    auto ready = client_->Get(devserver::FaultInjector::kReadyPath, {}, 10000);
    ASSERT_TRUE(ready.error.empty()) << ready.error;
    EXPECT_EQ(Code(ready), 200);
    EXPECT_FALSE(client_->Get("/check_connection", {}, 300).error.empty());
}

TEST_F(ServerTest, FaultProbabilityPicksSomeRequests) {
    devserver::FaultOptions fault;
    fault.mode = devserver::FaultMode::ServerError;
    fault.probability = 0.5;
    server_->Faults().Configure(fault);
    int failed = 0;
    // The comparison adds 1 for each failed request and 0 otherwise.
    for (int i = 0; i < 60; ++i) failed += client_->Get("/check_connection").status == 500;
    // At a probability of 0.5 about 30 of 60 should fail. The bounds accept 6 to 54, wide enough
    // that chance alone practically never breaks the test.
    EXPECT_GT(failed, 5);
    EXPECT_LT(failed, 55);
    // The mode stays ServerError, which shows that a probability of zero is enough to stop the
    // fault.
    fault.probability = 0.0;
    server_->Faults().Configure(fault);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(client_->Get("/check_connection").status, 200);
}

TEST_F(ServerTest, AServerErrorFaultHasNoSideEffect) {
    // Registers first, because the fault below has no path prefix and would break the registration
    // too.
    std::string token = Register("fault@example.com");
    devserver::FaultOptions fault;
    fault.mode = devserver::FaultMode::ServerError;
    server_->Faults().Configure(fault);
    PostSigned("/v2/player/credits",
               {{"credits_to_add", "50000"}, {"iap_id", "facebook_share"}, {"game_type", "f"}},
               token);
    // Default options switch the fault off again, so the retry reaches the real handler.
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
