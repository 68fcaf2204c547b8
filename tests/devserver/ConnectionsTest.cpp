// The server's connections: one server per port, body limits, and slow or idle clients that must
// not keep others waiting.
#include "tests/devserver/LogCapture.h"
#include "tests/devserver/RawConnection.h"
#include "tests/devserver/ServerFixture.h"

#include <vector>

namespace devserver_test {
namespace {

TEST_F(ServerTest, ASecondServerRefusesThePortTheFirstHolds) {
    devserver::DevServerOptions options = options_;
    // The second server gets a data directory of its own, so that only the port is contested and a
    // shared database cannot be the reason for the refusal.
    options.dataDir = (root_ / "second-data").string();
    devserver::DevServer second(options);
    // Start reports the failure with -1, and the reason can be read from BindError afterwards.
    EXPECT_EQ(second.Start("127.0.0.1", port_), -1)
        << "two servers on one port split the connections between two databases";
    EXPECT_NE(second.BindError().find("in use"), std::string::npos) << second.BindError();
    EXPECT_EQ(client_->Get("/check_connection").status, 200) << "the first one still serves";
}

TEST_F(ServerTest, IdleAndSlowClientsDoNotKeepANormalRequestWaiting) {
    // Many more than the server's 16 workers: silent ones, and ones stuck inside a request head.
    std::vector<std::unique_ptr<RawConnection>> crowd;
    // Of the 200 connections, the 100 with an even index send nothing. The 100 with an odd index
    // send a head without its closing blank line, so the server cannot treat it as complete. The
    // vector keeps them all open until the test ends.
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<RawConnection>(port_));
        ASSERT_TRUE(crowd.back()->Connected());
        if (i % 2) crowd.back()->Send("GET /check_connection HTTP/1.1\r\nHost: x\r\nX-Slow: ");
    }
    for (int i = 0; i < 3; ++i) {
        auto r = client_->Get("/check_connection", {}, 10000);
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(Code(r), 200);
    }
    EXPECT_EQ(Code(GetApp("/audio_groups", {{"order_by", "index"},
                                            {"order", "1"},
                                            {"page_index", "0"},
                                            {"count_per_page", "10"}})),
              200);
}

TEST_F(ServerTest, PipelinedAndKeptAliveRequestsAreAnsweredInOrder) {
    RawConnection raw(port_);
    const std::string get = "GET /check_connection HTTP/1.1\r\nHost: x\r\n\r\n";
    // Both requests go out in one send, so the second can be waiting before the first is answered.
    // The unknown path comes second, so its 404 marks the end of the pair.
    ASSERT_TRUE(raw.Send(get + "GET /no_such_path HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::string replies = raw.ReadUntil("\"code\":404");
    // Two status lines, with the 200 ahead of the 404, show that each request got its own reply
    // and in the order sent.
    EXPECT_EQ(RawConnection::Count(replies, "HTTP/1.1 "), 2) << replies;
    EXPECT_LT(replies.find("\"code\":200"), replies.find("\"code\":404")) << replies;
    // The connection stays open for the next one.
    ASSERT_TRUE(raw.Send(get));
    EXPECT_NE(raw.ReadUntil("\"code\":200").find("HTTP/1.1 200"), std::string::npos);
}

TEST_F(ServerTest, TheKeepAliveHeaderTellsTheLimitsTheConnectionHas) {
    // A client that believes "max=5" opens a new connection every five requests.
    auto r = client_->Get("/check_connection");
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.headers["keep-alive"],
              "timeout=" + std::to_string(options_.idleTimeoutMs / 1000) + ", max=1000");
    RawConnection raw(port_);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(raw.Send("GET /check_connection HTTP/1.1\r\nHost: x\r\n\r\n"));
        const std::string reply = raw.ReadUntil("\"code\":200");
        ASSERT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << "request " << i;
        EXPECT_EQ(reply.find("Connection: close"), std::string::npos) << "request " << i;
    }
}

TEST_F(ServerTest, APostThatWaitsForContinueGetsOneInterimReply) {
    RawConnection raw(port_);
    const std::string body = TestClient::Query(With(AppFields(), {{"event_id", "e"}}));
    // Only the head is sent, with the length of the body still to come. A client using Expect
    // holds the body back until the interim reply arrives.
    ASSERT_TRUE(raw.Send("POST /analytics/events HTTP/1.1\r\nHost: x\r\nContent-Type: "
                         "application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                         "Content-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n"));
    std::string interim = raw.ReadUntil("\r\n\r\n");
    EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(raw.Send(body));
    // The interim reply is put in front of what follows, so the count covers the whole exchange; a
    // second interim reply would make it 2.
    std::string reply = interim + raw.ReadUntil("}");
    EXPECT_EQ(RawConnection::Count(reply, "100 Continue"), 1) << reply;
    EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"code\":401"), std::string::npos) << "the body was read: " << reply;
}

// The fewest workers the server runs with, so that a handful of clients can occupy them all,
// and requests that take a while, so that the clients' own pace hardly matters.
class FewWorkersTest : public ServerTest {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        options.threads = 4;
        options.latencyMs = 10;
    }
};

TEST_F(FewWorkersTest, BusyKeptAliveClientsTakeTurnsWithANewOne) {
    // One more busy client than workers, each with many requests queued on its connection.
    constexpr int kBusy = 5;
    constexpr int kQueued = 50;
    LogCapture log;
    std::string pipeline;
    for (int i = 0; i < kQueued; ++i)
        pipeline += "GET /check_connection HTTP/1.1\r\nHost: x\r\n\r\n";
    std::vector<std::unique_ptr<RawConnection>> busy;
    for (int i = 0; i < kBusy; ++i) busy.push_back(std::make_unique<RawConnection>(port_));
    RawConnection newcomer(port_);
    ASSERT_TRUE(newcomer.Connected());
    for (auto& c : busy) ASSERT_TRUE(c->Send(pipeline));
    ASSERT_TRUE(newcomer.Send("GET /no_such_path HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_NE(newcomer.ReadUntil("\"code\":404", 1, 60000).find("HTTP/1.1 404"), std::string::npos);

    // Where its answer stands among the busy clients' answers: served in turn, it comes after
    // a few of theirs, not after every worker has emptied a busy connection.
    int before = 0;
    bool found = false;
    for (const std::string& line : log.Lines()) {
        if (line.rfind("GET /no_such_path ", 0) == 0) {
            found = true;
            break;
        }
        before += line.rfind("GET /check_connection ", 0) == 0;
    }
    ASSERT_TRUE(found);
    EXPECT_LT(before, kQueued) << "the new client waited for the busy ones to finish";
    for (auto& c : busy)
        EXPECT_EQ(
            RawConnection::Count(c->ReadUntil("\"code\":200", kQueued, 60000), "HTTP/1.1 200"),
            kQueued);
}

// Small limits, so that a test reaches them quickly.
class LimitsTest : public ServerTest {
protected:
    void Configure(devserver::DevServerOptions& options) override {
        // The limit lies between the two paddings used below, 8000 and 2000 bytes, so one form is
        // over it and the other under.
        options.maxBodyBytes = 4096;
        options.readTimeoutMs = 300;
    }
};

TEST_F(LimitsTest, ABodyAboveTheLimitIsRefusedBeforeItIsRead) {
    auto r = PostApp("/user/register", {{"email", "big@example.com"},
                                        {"password", "secret-pass"},
                                        {"padding", std::string(8000, 'a')}});
    // Here the HTTP status itself is 413 as well, unlike refusals that arrive with status 200 and
    // only carry their code in the body.
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(Code(r), 413) << r.body;
    r = PostApp("/user/register", {{"email", "small@example.com"},
                                   {"password", "secret-pass"},
                                   {"padding", std::string(2000, 'a')}});
    EXPECT_EQ(Code(r), 200) << r.body;

    // Announced, not sent: refused at once, without waiting for a byte of it.
    RawConnection announced(port_);
    announced.Send("POST /user/register HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n");
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // reply begins with the 413 status line.
    EXPECT_EQ(announced.ReadUntil("\r\n").rfind("HTTP/1.1 413", 0), 0u);

    // Chunks that add up to more.
    RawConnection chunked(port_);
    chunked.Send("POST /user/register HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n");
    std::string reply;
    // Each chunk is 400 in hexadecimal, 1024 bytes. Four of them make exactly the 4096 allowed and
    // the fifth, at 5120, goes over. Sending stops as soon as a reply is seen, because the server
    // may refuse before all eight are sent.
    for (int i = 0; i < 8 && reply.empty(); ++i) {
        chunked.Send("400\r\n" + std::string(1024, 'a') + "\r\n");
        if (chunked.Readable(20)) reply = chunked.ReadUntil("\r\n");
    }
    // The refusal may arrive only after the last short wait, so it is read here if the loop ended
    // without it.
    if (reply.empty()) reply = chunked.ReadUntil("\r\n");
    EXPECT_EQ(reply.rfind("HTTP/1.1 413", 0), 0u) << reply;
}

TEST_F(LimitsTest, ARequestThatTricklesInIsCutOffAtTheReadTimeout) {
    // A byte at a time, never the end of the head: each byte would reset a per-read time-out.
    RawConnection slow(port_);
    ASSERT_TRUE(slow.Send("GET /check_connection HTTP/1.1\r\nX-Slow: "));
    // Every wait of 50 is well below the 300 ms limit, so a limit that began again with each byte
    // would not expire. The loop ends once the server has something to say, or after 200 bytes.
    for (int i = 0; i < 200 && !slow.Readable(0); ++i) {
        slow.Send("a");
        slow.Readable(50);
    }
    const std::string reply = slow.ReadUntilClosed(5000);
    // The slow client is told why, with 408, before its connection is closed, and the server goes
    // on answering others.
    EXPECT_EQ(reply.rfind("HTTP/1.1 408", 0), 0u) << reply;
    EXPECT_TRUE(slow.Closed());
    EXPECT_EQ(client_->Get("/check_connection").status, 200);
}

} // namespace
} // namespace devserver_test
