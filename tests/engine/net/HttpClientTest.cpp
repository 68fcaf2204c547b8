// HTTP on 127.0.0.1 against an in-test server, driven by the headless frame loop.
#include "engine/net/HttpClient.h"

#include "engine/backend/HeadlessRunner.h"
#include "engine/net/HttpPump.h"
#include "tests/support/InTestServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

using namespace engine;

namespace {

// Sends requests through HttpClient to an httplib server on the loopback address and checks what
// each side saw. The handlers run on server threads, while the client advances on the test's
// thread: PumpEachFrame ties it to the frame loop, and RunUntilDone alternates Wait and Step until
// the transfer has finished. Callbacks therefore run inside a Step and may write plain locals of
// the test. SetUp adds the routes before the server starts, and the handlers leave request data in
// the fixture for the test to read after the transfer is done.
class HttpClientTest : public ::testing::Test {
protected:
    // Guards answered, which several /slow handlers may read and write at the same time from their
    // own threads.
    std::mutex answeredMutex;
    std::set<std::string> answered; // ids of the /slow replies made so far

    void SetUp() override {
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Reply", "yes");
            res.set_content("hello " + req.get_param_value("name"), "text/plain");
        });
        server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            // Stored before the reply is set, so a test that has seen the transfer finish finds
            // the data of its own request here.
            lastHeaders = req.headers;
            lastBody = req.body;
            // Parts of an earlier post would otherwise remain beside those of this one.
            lastFiles.clear();
            for (const auto& [name, file] : req.files) lastFiles[name] = file;
            res.set_content(req.body, "text/plain");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"code\":404}", "application/json");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(3 << 20, 'x'), "application/octet-stream");
        });
        server.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            // "after": not before the reply with that id has been made, however late it came.
            if (req.has_param("after")) {
                const std::string after = req.get_param_value("after");
                // The limit lets the handler go on after 20 s if the awaited id does not turn up,
                // instead of holding a server thread for good.
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (std::chrono::steady_clock::now() < until) {
                    {
                        // Held for the look-up alone and released before the sleep, so the handler
                        // that adds the awaited id can take the lock.
                        std::lock_guard lock(answeredMutex);
                        if (answered.count(after)) break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            // For a request with "after" this delay starts once the other id is noted, so ms=50
            // leaves the other reply that long to go out first.
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
            res.set_content(req.get_param_value("id"), "text/plain");
            std::lock_guard lock(answeredMutex);
            answered.insert(req.get_param_value("id"));
        });
        server.Get("/stall", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                // One byte, then 2.5 s of silence: longer than the 1 s that the strict client of
                // the stall test puts up with. Without an abort the reply would end normally.
                sink.write("a", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                sink.done();
                return true;
            });
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello?name=again");
        });
        inTest.Start();
        base = inTest.Url();
    }
    void TearDown() override {
        // Closing the client's kept connections first lets the server stop at once.
        client.reset();
        inTest.Stop();
    }

    // Frames until the transfer is done (at most 10 s of wall time).
    void RunUntilDone(HeadlessRunner& runner, const std::shared_ptr<HttpTransfer>& t) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!t->done() && std::chrono::steady_clock::now() < until) {
            // Waiting by itself does not finish a transfer; the Step that follows runs the hook
            // that polls the client and calls the callbacks.
            client->Wait(10);
            runner.Step();
        }
        // A fatal assertion leaves this helper, not the test that called it, and needs a function
        // returning void.
        ASSERT_TRUE(t->done());
    }

    testing_support::InTestServer inTest;
    // Refers into inTest, so it has to be declared after it: members are initialised in the order
    // of declaration.
    httplib::Server& server = inTest.server;
    std::string base;
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>();
    httplib::Headers lastHeaders;
    std::string lastBody;
    std::map<std::string, httplib::MultipartFormData> lastFiles;
};

TEST_F(HttpClientTest, GetCallsBackOnTheMainThreadDuringAFrame) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    const auto mainThread = std::this_thread::get_id();
    std::string body;
    std::thread::id calledOn;
    auto t = client->Send({.url = base + "/hello?name=mya"}, [&](const HttpResult& r) {
        body = r.text();
        calledOn = std::this_thread::get_id();
    });
    RunUntilDone(runner, t);
    EXPECT_EQ(body, "hello mya");
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_FALSE(t->result().hasError());
    EXPECT_EQ(t->result().status(), 200);
    // Sent as "X-Reply" and asked for in lower case: the look-up ignores case.
    EXPECT_EQ(t->result().header("x-reply"), "yes");
    EXPECT_EQ(client->inFlight(), 0u);
}

TEST_F(HttpClientTest, PostFormWithHeadersArrivesAsSent) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    HttpRequest req{.method = "POST", .url = base + "/echo"};
    req.headers = {{"Content-Type", "application/x-www-form-urlencoded"},
                   {"X-HTTP-Method-Override", "PUT"}};
    req.body = "a=1&b=two";
    auto t = client->Send(req);
    RunUntilDone(runner, t);
    EXPECT_EQ(lastBody, "a=1&b=two");
    EXPECT_EQ(lastHeaders.find("X-HTTP-Method-Override")->second, "PUT");
    EXPECT_EQ(t->result().text(), "a=1&b=two");
}

TEST_F(HttpClientTest, EmptyPostAndMultipart) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    auto empty = client->Send({.method = "POST", .url = base + "/echo"});
    RunUntilDone(runner, empty);
    EXPECT_EQ(empty->result().status(), 200);

    HttpRequest up{.method = "POST", .url = base + "/echo"};
    // The explicit length of 6 counts the bytes 0x89, P, N, G, 0 and 1. Built from the literal
    // alone, the string would stop before the zero byte, and a body cut at that byte would go
    // unnoticed.
    up.multipart = {{"picture", std::string("\x89PNG\0\1", 6), "me.png", "image/png"},
                    {"user_id", "42", "", ""}};
    auto t = client->Send(up);
    RunUntilDone(runner, t);
    ASSERT_EQ(lastFiles.count("picture"), 1u);
    EXPECT_EQ(lastFiles["picture"].filename, "me.png");
    EXPECT_EQ(lastFiles["picture"].content_type, "image/png");
    EXPECT_EQ(lastFiles["picture"].content, std::string("\x89PNG\0\1", 6));
    EXPECT_EQ(lastFiles["user_id"].content, "42");
}

TEST_F(HttpClientTest, ErrorStatusIsAnErrorWithReadableBody) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    auto t = client->Send({.url = base + "/missing"});
    RunUntilDone(runner, t);
    EXPECT_TRUE(t->result().hasError());
    // A reply did arrive, so its status and body stay readable although the result counts as an
    // error.
    EXPECT_EQ(t->result().status(), 404);
    EXPECT_EQ(t->result().text(), "{\"code\":404}");
}

TEST_F(HttpClientTest, RefusedConnectionIsAnError) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    // A port that is bound but not listening refuses connections.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in addr is 0, so the system picks a free one and getsockname reads it back. The
    // socket stays open until the transfer has ended, so no other program can listen on that port
    // meanwhile.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    auto t =
        client->Send({.url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x"});
    RunUntilDone(runner, t);
    EXPECT_TRUE(t->result().hasError());
    // No reply came, and status 0 tells this failure from an HTTP error such as 404.
    EXPECT_EQ(t->result().status(), 0);
    ::close(fd);
}

TEST_F(HttpClientTest, RedirectsAreFollowed) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    auto t = client->Send({.url = base + "/redirect"});
    RunUntilDone(runner, t);
    // This text comes from /hello with name=again, so the client made the second request by
    // itself.
    EXPECT_EQ(t->result().text(), "hello again");
}

TEST_F(HttpClientTest, CallbacksFollowCompletionOrderNotStartOrder) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    std::vector<std::string> order;
    // The first to start finishes last: its reply waits for the second's, however busy the
    // machine.
    auto slow = client->Send({.url = base + "/slow?ms=50&id=slow&after=fast"},
                             [&](const HttpResult& r) { order.push_back(r.text()); });
    auto fast = client->Send({.url = base + "/slow?ms=10&id=fast"},
                             [&](const HttpResult& r) { order.push_back(r.text()); });
    // Waiting for the slow one is enough, because its reply is not made before the fast one's.
    RunUntilDone(runner, slow);
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
}

TEST_F(HttpClientTest, ManyInFlightAllComplete) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    int completed = 0;
    std::vector<std::shared_ptr<HttpTransfer>> all;
    for (int i = 0; i < 50; ++i)
        all.push_back(
            client->Send({.url = base + "/slow?ms=5&id=" + std::to_string(i)},
                         [&](const HttpResult& r) { completed += r.hasError() ? 0 : 1; }));
    // The transfers may finish in any order; for one that is already done the helper returns
    // without running a frame.
    for (auto& t : all) RunUntilDone(runner, t);
    EXPECT_EQ(completed, 50);
}

TEST_F(HttpClientTest, LargeBodyAndProgress) {
    HeadlessRunner runner;
    PumpEachFrame(runner.loop(), *client);
    auto t = client->Send({.url = base + "/big"});
    RunUntilDone(runner, t);
    // 3 << 20 is 3145728 bytes; the stored body and the received count must both reach it, and
    // progress ends at 1.
    EXPECT_EQ(t->result().bytes().size(), size_t(3 << 20));
    EXPECT_EQ(t->result().receivedBytes(), 3 << 20);
    EXPECT_FLOAT_EQ(t->result().downloadProgress(), 1);
}

TEST_F(HttpClientTest, StalledTransferIsAborted) {
    HeadlessRunner runner;
    // A client of its own, which gives up when less than 10 bytes a second arrive for 1 s. It is
    // declared after the runner whose hook polls it, so no frame may run once it is gone.
    HttpClient strict({.lowSpeedBytes = 10, .lowSpeedSeconds = 1});
    PumpEachFrame(runner.loop(), strict);
    auto t = strict.Send({.url = base + "/stall"});
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!t->done() && std::chrono::steady_clock::now() < until) {
        // RunUntilDone waits on the fixture's client, so the same loop is written out here for
        // this one.
        strict.Wait(10);
        runner.Step();
    }
    ASSERT_TRUE(t->done());
    EXPECT_TRUE(t->result().hasError());
}

TEST(HttpClientAddress, WithoutQueryKeepsOnlyThePath) {
    // The cut is made at the first "?" or "#", so the query goes and the fragment behind it goes
    // too.
    EXPECT_EQ(WithoutQuery("https://h/v2/users?access_token=secret#x"), "https://h/v2/users");
    EXPECT_EQ(WithoutQuery("https://h/a#frag"), "https://h/a");
    EXPECT_EQ(WithoutQuery("https://h/a"), "https://h/a");
}

} // namespace
