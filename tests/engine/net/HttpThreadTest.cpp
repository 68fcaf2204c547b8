// Downloads to a file move on the client's network thread: they finish without any poll, their
// callbacks still come from the next poll, and a cancel or the client's end stops them cleanly
// whatever the thread is doing at that moment.
#include "engine/net/HttpClient.h"
#include "engine/storage/Files.h"
#include "tests/support/InTestServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string& Body() {
    static const std::string bytes = [] {
        std::string s(24u << 20, '\0');
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 131 + i / 4093) % 251);
        return s;
    }();
    return bytes;
}

class HttpThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = std::stoul(req.get_param_value("n"));
            res.set_content_provider(n, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return sink.write(Body().data() + offset,
                                                           std::min<size_t>(length, 64 * 1024));
                                     });
        });
        // The same bytes in small pieces with a pause between them: still in flight a while.
        server.server.Get("/slow", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = std::stoul(req.get_param_value("n"));
            res.set_content_provider(n, "application/octet-stream",
                                     [](size_t offset, size_t length, httplib::DataSink& sink) {
                                         std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                         return sink.write(Body().data() + offset,
                                                           std::min<size_t>(length, 16 * 1024));
                                     });
        });
        server.Start();
        fs::create_directories(songs);
    }

    std::string Bytes(size_t n) const { return server.Url("/bytes?n=" + std::to_string(n)); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(songs)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Waits (bounded) for something the network thread does on its own.
    template <class Pred>
    static bool Eventually(Pred pred) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    testing_support::TempFolder folder;
    fs::path songs = folder / "songs";
    testing_support::InTestServer server;
};

TEST_F(HttpThreadTest, AFileDownloadFinishesWithoutPollsAndIsCalledBackByTheNextPoll) {
    HttpClient client;
    const fs::path target = songs / "song.mp3";
    const size_t size = 5u << 20;
    int calls = 0;
    auto t =
        client.Send({.url = Bytes(size), .downloadTo = target.string()}, [&](const HttpResult& r) {
            ++calls;
            EXPECT_FALSE(r.hasError()) << r.error();
        });
    ASSERT_TRUE(Eventually([&] { return fs::exists(target); }));
    EXPECT_EQ(*Files::ReadAll(target), Body().substr(0, size));
    EXPECT_EQ(t->result().receivedBytes(), static_cast<std::int64_t>(size));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(t->done());
    client.Wait(20000); // returns once the result is in
    client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t->done());
    EXPECT_EQ(t->result().status(), 200);
    EXPECT_EQ(client.inFlight(), 0u);
    EXPECT_EQ(Names(), std::vector<std::string>{"song.mp3"});
}

// A cancel that meets a transfer finishing on the thread: never a callback, and either no file
// or the whole one (it was already being put in place), never a partial or temporary one.
TEST_F(HttpThreadTest, ACancelRacingTheEndOfADownloadLeavesNoCallbackAndNoPartialFile) {
    HttpClient client;
    const fs::path target = songs / "song.mp3";
    const size_t size = 3000;
    int calls = 0, landed = 0;
    for (int i = 0; i < 300; ++i) {
        auto t = client.Send({.url = Bytes(size), .downloadTo = target.string()},
                             [&](const HttpResult&) { ++calls; });
        // From at once to well after the reply is in.
        std::this_thread::sleep_for(std::chrono::microseconds((i % 30) * 50));
        if (i % 2) client.Poll(); // sometimes its result is already in and is delivered
        const bool delivered = t->done();
        if (!delivered) client.Cancel(t);
        EXPECT_EQ(client.inFlight(), 0u);
        client.Poll();
        ASSERT_EQ(calls, delivered ? 1 : 0) << "iteration " << i;
        calls = 0;
        const std::vector<std::string> names = Names();
        ASSERT_TRUE(names.empty() || names == std::vector<std::string>{"song.mp3"})
            << "iteration " << i << ": " << names.front();
        if (delivered) {
            ASSERT_FALSE(names.empty()) << "iteration " << i;
        }
        if (!names.empty()) {
            ASSERT_EQ(*Files::ReadAll(target), Body().substr(0, size)) << "iteration " << i;
            if (!delivered) ++landed;
            fs::remove(target);
        }
    }
    // The client still works, and a result goes to the transfer it belongs to.
    std::string got;
    auto last =
        client.Send({.url = Bytes(size * 2), .downloadTo = target.string()},
                    [&](const HttpResult& r) { got = r.error().empty() ? "ok" : r.error(); });
    for (int i = 0; i < 2000 && !last->done(); ++i) {
        client.Wait(10);
        client.Poll();
    }
    EXPECT_EQ(got, "ok");
    EXPECT_EQ(fs::file_size(target), size * 2);
    RecordProperty("landedAfterCancel", landed);
}

// The client goes with downloads in flight: the thread ends, no callback ever runs, a partial
// download is removed and an appended file stays as far as it came.
class ClientGone : public HttpThreadTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ClientGone, WhileDownloadsAreInFlight) {
    const bool started = GetParam();
    const fs::path target = songs / "song.mp3";
    const fs::path appended = songs / "song.part";
    bool called = false;
    {
        HttpClient client;
        const std::string url = server.Url("/slow?n=" + std::to_string(20u << 20));
        auto a = client.Send({.url = url, .downloadTo = target.string()},
                             [&](const HttpResult&) { called = true; });
        auto b = client.Send({.url = url, .appendTo = appended.string()},
                             [&](const HttpResult&) { called = true; });
        if (started) {
            ASSERT_TRUE(Eventually([&] {
                return a->result().receivedBytes() > 0 && b->result().receivedBytes() > 0;
            }));
        }
    }
    EXPECT_FALSE(called);
    EXPECT_FALSE(fs::exists(target));
    for (const std::string& name : Names()) EXPECT_EQ(name, "song.part");
    if (started) {
        EXPECT_LT(fs::file_size(appended), 20u << 20);
    }
}

INSTANTIATE_TEST_SUITE_P(When, ClientGone, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Started" : "JustSent"; });

} // namespace
