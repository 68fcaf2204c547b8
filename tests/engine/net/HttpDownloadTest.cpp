// Reply bodies: into a file (temporary, then renamed into place; nothing under the final name
// when the download fails), into memory up to a limit, and a bounded share of them a poll.
#include "engine/backend/HeadlessRunner.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/Files.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks where reply bodies end up: in memory, in a file that gets its name when complete, or
// behind what a file already holds. The routes serve the start of one fixed byte pattern, so a
// test compares its result with the first n bytes of Pattern. The fixture polls its client from a
// hook before each frame's update, and Run sends a request and steps frames until it is done.
// Derived fixtures reuse the routes with parameters or a partly filled file, and tests that need
// another limit or time budget put a new client behind the same pointer.
constexpr size_t kMB = 1u << 20;

// Bytes that differ from place to place, so a misplaced or repeated piece shows.
const std::string& Pattern() {
    // Built once, on the first call; the language makes this initialisation wait for a single
    // thread, which matters because server threads and the test both call here.
    static const std::string bytes = [] {
        // The routes read at an offset without a check against this size, so no test may ask them
        // for more than 24 MB.
        std::string s(24 * kMB, '\0');
        // The first bytes are 0, 131 and 11 (262 % 251). The factor alone would repeat every 251
        // bytes; the second term shifts the values by one after each 4093 bytes, so byte 4093 is
        // 48 and not 47.
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 131 + i / 4093) % 251);
        return s;
    }();
    return bytes;
}

size_t SizeParam(const httplib::Request& req) {
    // Throws when n is missing or is not a number, and the handler then ends without giving a
    // body.
    return std::stoul(req.get_param_value("n"));
}

class HttpDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = server.server;
        // Announced length, sent in pieces.
        r.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = SizeParam(req);
            res.set_content_provider(n, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The library calls again with a larger offset until the
                                         // announced length is sent, at most 256 KiB each time.
                                         return sink.write(Pattern().data() + offset,
                                                           std::min<size_t>(length, 256 * 1024));
                                     });
        });
        // A first piece at once, then a kilobyte every 20 ms: a download that is still under way
        // whatever the machine's load when the test acts on it.
        r.Get("/slow", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = SizeParam(req);
            res.set_content_provider(
                n, "application/octet-stream",
                [](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    // For the 20 MB of the cancel test this leaves 20416 pieces of 1 KiB, over 400
                    // s of sending, against the 20 s that test waits at most.
                    const size_t piece = offset == 0 ? 64 * 1024 : 1024;
                    return sink.write(Pattern().data() + offset, std::min(length, piece));
                });
        });
        // No announced length.
        r.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = SizeParam(req);
            res.set_chunked_content_provider(
                "application/octet-stream", [n](size_t offset, httplib::DataSink& sink) {
                    // The offset counts what was sent so far; reaching n ends the reply. n is
                    // copied into the lambda because the request may be gone when the library
                    // calls it.
                    if (offset >= n) {
                        sink.done();
                        return true;
                    }
                    return sink.write(Pattern().data() + offset,
                                      std::min(n - offset, 64 * kMB / 1024));
                });
        });
        r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"code\":404,\"message\":\"no such song\"}", "application/json");
        });
        // Announces the whole length, sends half, then closes the connection.
        r.Get("/drop", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = SizeParam(req);
            res.set_content_provider(n, "application/octet-stream",
                                     [n](size_t offset, size_t, httplib::DataSink& sink) {
                                         // With n=3000000 this sends 1500000 bytes, and returning
                                         // false then makes the library drop the connection short
                                         // of the announced length.
                                         if (offset < n / 2)
                                             sink.write(Pattern().data() + offset, n / 2 - offset);
                                         return false;
                                     });
        });
        // Compressed whenever the request allows it (the library does it for a text type).
        r.Get("/text", server.Recorded([](const httplib::Request& req, httplib::Response& res) {
            res.set_content(Pattern().substr(0, SizeParam(req)), "text/plain");
        }));
        r.Get("/moved", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect("/bytes?n=" + req.get_param_value("n"), 302);
            // The redirect has a body of its own, so a client that wrote it to the file as well
            // would leave 4096 stray bytes there.
            res.set_content(std::string(4096, 'r'), "text/plain");
        });
        server.Start();
        // Through the pointer: a test may put a client of other settings in its place.
        runner.loop().AddHook(FrameLoop::Hook::BeforeUpdate, [this] { client->Poll(); });
    }
    // The hook uses client without a check, so no frame may run after this.
    void TearDown() override { client.reset(); }

    std::shared_ptr<HttpTransfer> Run(HttpRequest request) {
        auto t = client->Send(std::move(request));
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!t->done() && std::chrono::steady_clock::now() < until) {
            client->Wait(10);
            runner.Step();
        }
        // ASSERT_TRUE cannot stand in a function that returns a value, so after a timeout the
        // caller still receives the unfinished transfer.
        EXPECT_TRUE(t->done());
        return t;
    }

    // Every name in the download folder.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(songs)) names.push_back(e.path().filename());
        // A directory is listed in no fixed order; sorting makes the names comparable with a
        // written list.
        std::sort(names.begin(), names.end());
        return names;
    }

    testing_support::TempFolder folder;
    // Uses folder while the fixture is being built, so it has to be declared after it.
    fs::path songs = [this] {
        fs::create_directories(folder / "songs");
        return folder / "songs";
    }();
    testing_support::InTestServer server;
    HeadlessRunner runner;
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>();
};

TEST_F(HttpDownloadTest, ToAFileWritesTheWholeBodyThereAndNothingInMemory) {
    const fs::path target = songs / "song.mp3";
    auto t = Run(
        {.url = server.Url("/bytes?n=" + std::to_string(5 * kMB)), .downloadTo = target.string()});
    ASSERT_FALSE(t->result().hasError()) << t->result().error();
    // The body went to the file and is not kept in memory as well, while receivedBytes still
    // counts all 5242880 bytes.
    EXPECT_TRUE(t->result().bytes().empty());
    EXPECT_EQ(t->result().receivedBytes(), std::int64_t(5 * kMB));
    auto written = Files::ReadAll(target);
    ASSERT_TRUE(written);
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both 5 MB strings on a mismatch.
    EXPECT_TRUE(*written == Pattern().substr(0, 5 * kMB));
    // The song is the sole entry, so the temporary file has been renamed and not copied and left
    // behind.
    EXPECT_EQ(Names(), std::vector<std::string>{"song.mp3"});
}

TEST_F(HttpDownloadTest, ARedirectedDownloadHoldsOnlyTheFinalBody) {
    const fs::path target = songs / "song.mp3";
    auto t = Run({.url = server.Url("/moved?n=100000"), .downloadTo = target.string()});
    ASSERT_FALSE(t->result().hasError()) << t->result().error();
    auto written = Files::ReadAll(target);
    ASSERT_TRUE(written);
    EXPECT_TRUE(*written == Pattern().substr(0, 100000));
}

TEST_F(HttpDownloadTest, WithoutAFrameLoopTheFileIsCommittedDuringThePoll) {
    HttpClient tool; // as a command-line tool uses it: no workers
    const fs::path target = songs / "tool.bin";
    auto t = tool.Send({.url = server.Url("/bytes?n=70000"), .downloadTo = target.string()});
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!t->done() && std::chrono::steady_clock::now() < until) {
        tool.Wait(10);
        // No hook polls this client, so the loop does. done() turns true after the file is in
        // place, which lets the test read its size right away.
        tool.Poll();
    }
    ASSERT_TRUE(t->done());
    ASSERT_FALSE(t->result().hasError()) << t->result().error();
    EXPECT_EQ(fs::file_size(target), 70000u);
}

// A large body is freed on a worker once nobody holds it; whoever keeps the transfer keeps it.
TEST_F(HttpDownloadTest, AKeptTransferKeepsItsLargeBody) {
    size_t seen = 0;
    client->Send({.url = server.Url("/bytes?n=" + std::to_string(3 * kMB))},
                 [&](const HttpResult& r) { seen = r.bytes().size(); });
    auto kept = Run({.url = server.Url("/bytes?n=" + std::to_string(3 * kMB))});
    // The kept transfer may finish first, so frames go on until the other has ended too, for at
    // most 2000 rounds.
    for (int i = 0; i < 2000 && client->inFlight() > 0; ++i) {
        client->Wait(10);
        runner.Step();
    }
    // Lets the workers finish what they were given, such as freeing the other body, before the
    // kept one is compared.
    runner.loop().tasks().WaitIdle();
    EXPECT_EQ(seen, 3 * kMB);
    EXPECT_TRUE(kept->result().bytes() == Pattern().substr(0, 3 * kMB));
}

// Lengths and ranges of a body to a file are those of the file as served: such a request asks
// for no encoding, from a server that would compress. A reply to memory is still decoded.
TEST_F(HttpDownloadTest, ABodyToAFileIsAskedUncompressed) {
    const size_t n = 300000;
    for (const char* how : {"downloadTo", "appendTo"}) {
        // Each way gets a file of its own, so the append starts with no file and must create it.
        const fs::path target = songs / (std::string(how) + ".mp3");
        HttpRequest request{.url = server.Url("/text?n=" + std::to_string(n))};
        (std::string(how) == "appendTo" ? request.appendTo : request.downloadTo) = target.string();
        auto t = Run(std::move(request));
        ASSERT_FALSE(t->result().hasError()) << how << ": " << t->result().error();
        EXPECT_EQ(t->result().header("Content-Encoding"), "") << how;
        // 300000 is the length of the plain text; a compressed reply would announce another length
        // or none.
        EXPECT_EQ(t->result().expectedBytes(), std::int64_t(n)) << how;
        EXPECT_EQ(t->result().receivedBytes(), std::int64_t(n)) << how;
        auto written = Files::ReadAll(target);
        ASSERT_TRUE(written) << how;
        EXPECT_TRUE(*written == Pattern().substr(0, n)) << how;
        // Run has finished, so the last recorded request is the one just sent; /text is the route
        // that records.
        const auto asked = server.received().back().headers;
        const auto encoding = asked.find("Accept-Encoding");
        ASSERT_NE(encoding, asked.end()) << how;
        EXPECT_EQ(encoding->second, "identity") << how;
    }
    // The same route to memory: whatever encoding was used on the way, text() must give back the
    // plain bytes.
    auto t = Run({.url = server.Url("/text?n=" + std::to_string(n))});
    ASSERT_FALSE(t->result().hasError()) << t->result().error();
    EXPECT_NE(t->result().header("Content-Encoding"), "");
    EXPECT_TRUE(t->result().text() == Pattern().substr(0, n));
}

struct FailedCase {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters and
    // digits.
    const char* name;
    const char* path;
    const char* error; // a part of the error text
};

// Takes the routes and Run from the fixture and GetParam from the interface, so each case runs on
// a fresh server and folder.
class FailedDownload : public HttpDownloadTest, public ::testing::WithParamInterface<FailedCase> {};

TEST_P(FailedDownload, LeavesNoFileAndAnOlderOneUntouched) {
    const fs::path fresh = songs / "fresh.mp3";
    const fs::path kept = songs / "kept.mp3";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // download starts.
    std::ofstream(kept) << "the old song";
    for (const fs::path& target : {fresh, kept}) {
        auto t = Run({.url = server.Url(GetParam().path), .downloadTo = target.string()});
        EXPECT_TRUE(t->result().hasError());
        EXPECT_NE(t->result().error().find(GetParam().error), std::string::npos)
            << t->result().error();
    }
    // Neither fresh.mp3 nor a temporary file of either failed download may remain.
    EXPECT_EQ(Names(), std::vector<std::string>{"kept.mp3"});
    EXPECT_EQ(*Files::ReadAll(kept), "the old song");
}

// /missing answers 404 with a body, which must not become the file. /drop breaks off after 1500000
// of 3000000 bytes. /moved?n=x leads to /bytes?n=x, where reading "x" as a number throws, so no
// body is served.
INSTANTIATE_TEST_SUITE_P(Cases, FailedDownload,
                         ::testing::Values(FailedCase{"NotFound", "/missing", "404"},
                                           FailedCase{"ConnectionLostHalfway", "/drop?n=3000000",
                                                      ""},
                                           FailedCase{"RedirectLoop", "/moved?n=x", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpDownloadTest, AMissingFolderFailsAtTheNextPollNotInsideSend) {
    bool called = false;
    std::string error;
    auto t = client->Send({.url = server.Url("/bytes?n=10"),
                           .downloadTo = (folder / "no-such-folder" / "a.mp3").string()},
                          [&](const HttpResult& r) {
                              called = true;
                              error = r.error();
                          });
    // Send does not call back even when the request cannot begin, so a caller has the returned
    // transfer in hand before its callback runs.
    EXPECT_FALSE(called);
    client->Wait(1000); // returns at once: the result is ready
    runner.Step();
    EXPECT_TRUE(called);
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_EQ(client->inFlight(), 0u);
}

struct LimitCase {
    const char* name;
    const char* path;
    // True when the body is within the limit of 1000000 bytes and must arrive whole.
    bool fits;
};

class MemoryLimit : public HttpDownloadTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(MemoryLimit, ALargerReplyFailsWithAClearError) {
    // The hook looks at the pointer on each poll, so the new client is polled from the next frame;
    // the one it replaces has nothing in flight.
    client = std::make_unique<HttpClient>(HttpClient::Settings{.maxReplyBytes = 1000000});
    auto t = Run({.url = server.Url(GetParam().path)});
    const HttpResult& r = t->result();
    if (GetParam().fits) {
        ASSERT_FALSE(r.hasError()) << r.error();
        EXPECT_EQ(r.bytes().size(), 1000000u);
        return;
    }
    EXPECT_TRUE(r.hasError());
    EXPECT_NE(r.error().find("larger than the 1000000 bytes"), std::string::npos) << r.error();
    // What is kept of a refused reply stays within the limit as well.
    EXPECT_LE(r.bytes().size(), 1000000u);
}

// The limit itself is allowed: 1000000 bytes pass and 1000001 fail. A chunked reply announces no
// length, so its excess shows only while the bytes are counted on arrival.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryLimit,
    ::testing::Values(LimitCase{"AnnouncedLengthOver", "/bytes?n=1000001", false},
                      LimitCase{"UnannouncedLengthGrowsOver", "/chunked?n=3000000", false},
                      LimitCase{"ExactlyTheLimit", "/bytes?n=1000000", true},
                      LimitCase{"UnannouncedExactlyTheLimit", "/chunked?n=1000000", true}),
    [](const auto& info) { return std::string(info.param.name); });

// With no time to spare a poll still moves one piece of every transfer and no more, so a large
// download spreads over many frames instead of taking one of them whole.
TEST_F(HttpDownloadTest, APollWithoutBudgetMovesOnePieceOfEachTransfer) {
    client = std::make_unique<HttpClient>(HttpClient::Settings{.pollBudgetMicros = 0});
    const size_t size = 24 * kMB;
    auto a = client->Send({.url = server.Url("/bytes?n=" + std::to_string(size))});
    auto b = client->Send({.url = server.Url("/chunked?n=" + std::to_string(size))});
    size_t before[2] = {0, 0}, largest = 0;
    int polls = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!a->done() || !b->done()) && std::chrono::steady_clock::now() < until) {
        client->Wait(10);
        // Polled directly and not through a frame, so each round holds one poll and the growth
        // measured below belongs to it.
        client->Poll();
        ++polls;
        size_t i = 0;
        for (const auto& t : {a, b}) {
            const size_t now = t->result().bytes().size();
            // before[0] belongs to a and before[1] to b, in the order of the list; the difference
            // is what this poll added to that transfer.
            largest = std::max(largest, now - before[i]);
            before[i++] = now;
        }
    }
    ASSERT_TRUE(a->done() && b->done());
    EXPECT_TRUE(a->result().bytes() == Pattern().substr(0, size));
    EXPECT_TRUE(b->result().bytes() == Pattern().substr(0, size));
    // One receive buffer (512 KiB) a poll at most.
    EXPECT_LE(largest, 512 * 1024u);
    // 24 MB in pieces of at most 512 KiB takes 48 polls. Both transfers advance in the same poll,
    // so the bound is not doubled.
    EXPECT_GE(polls, 48);
}

} // namespace

namespace {

// A cancelled request: no callback, no connection left, and a download's partial file removed.
class CancelledTransfer : public HttpDownloadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancelledTransfer, EndsWithoutCallbackOrFile) {
    HttpRequest request{.url = server.Url("/slow?n=" + std::to_string(20 * kMB))};
    // The parameter picks the place of the body: true for a file, false for memory.
    if (GetParam()) request.downloadTo = (songs / "song.mp3").string();
    bool called = false;
    auto t = client->Send(std::move(request), [&](const HttpResult&) { called = true; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Cancelling before any byte has come would not show that a body under way is cleaned up, so
    // frames run until the first piece is in.
    while (t->result().receivedBytes() == 0 && std::chrono::steady_clock::now() < until) {
        client->Wait(10);
        runner.Step();
    }
    ASSERT_GT(t->result().receivedBytes(), 0);
    client->Cancel(t);
    // The transfer leaves the count inside Cancel, with no further poll.
    EXPECT_EQ(client->inFlight(), 0u);
    // A callback that was merely put off would be called in one of these frames.
    runner.StepFrames(5);
    EXPECT_FALSE(called);
    EXPECT_TRUE(Names().empty());
    client->Cancel(t); // a second cancel is nothing
}

INSTANTIATE_TEST_SUITE_P(Bodies, CancelledTransfer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ToAFile" : "InMemory"; });

} // namespace

namespace {

// Appended downloads: a 206 body goes after what the file holds, any other 2xx body replaces
// it, an error status leaves it alone, and a broken body stays as far as it came.
class AppendedDownload : public HttpDownloadTest {
protected:
    void SetUp() override {
        // Starts the server and adds the polling hook, which the tests of this fixture need as
        // well.
        HttpDownloadTest::SetUp();
        // The kept part equals the first 1000 bytes of what the server sends, so a correct
        // continuation gives an unbroken pattern.
        std::ofstream(target, std::ios::binary) << Pattern().substr(0, 1000);
    }
    // Reads the result without a check, so the file has to exist; SetUp creates it.
    std::string Held() const { return *Files::ReadAll(target); }
    fs::path target = songs / "song.part";
};

TEST_F(AppendedDownload, ThePartAskedForGoesAfterTheKeptOne) {
    auto t = Run({.url = server.Url("/bytes?n=5000"),
                  .headers = {{"Range", "bytes=1000-"}},
                  .appendTo = target.string()});
    EXPECT_FALSE(t->result().hasError()) << t->result().error();
    EXPECT_EQ(t->result().status(), 206);
    EXPECT_TRUE(t->result().text().empty());
    // The server sends bytes 1000 to 4999, 4000 in all, and with the 1000 held that makes 5000. A
    // body that replaced the file would leave 4000.
    EXPECT_EQ(Held(), Pattern().substr(0, 5000));
}

TEST_F(AppendedDownload, AWholeReplyTakesThePlaceOfTheKeptPart) {
    auto t = Run({.url = server.Url("/bytes?n=3000"), .appendTo = target.string()});
    EXPECT_EQ(t->result().status(), 200);
    // No range was asked for, so the reply starts at byte 0; added to the kept part it would make
    // 4000 bytes with the first 1000 twice.
    EXPECT_EQ(Held(), Pattern().substr(0, 3000));
}

TEST_F(AppendedDownload, AnErrorStatusLeavesTheFileAlone) {
    auto t = Run({.url = server.Url("/missing"), .appendTo = target.string()});
    EXPECT_TRUE(t->result().hasError());
    // The body of an error goes to memory, where the caller can read its message, and not into the
    // file.
    EXPECT_NE(t->result().text().find("no such song"), std::string::npos);
    EXPECT_EQ(Held(), Pattern().substr(0, 1000));
}

TEST_F(AppendedDownload, ABrokenBodyStaysAsFarAsItCame) {
    auto t = Run({.url = server.Url("/drop?n=3000000"), .appendTo = target.string()});
    EXPECT_TRUE(t->result().hasError());
    // The 200 reply first replaces the 1000 kept bytes and then breaks off halfway: 1500000 bytes,
    // not 1501000. Unlike with downloadTo, what has arrived is kept.
    EXPECT_EQ(Held(), Pattern().substr(0, 1500000));
    EXPECT_EQ(Names(), std::vector<std::string>{"song.part"});
}

} // namespace
