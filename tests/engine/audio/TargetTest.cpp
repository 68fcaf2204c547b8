// The stream player filling itself from a target: an address on an in-test HTTP server (bytes
// arriving in pieces), a local file, and the failures of each.
#include "AudioRig.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mp3StreamPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpPump.h"
#include "tests/support/InTestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace engine;
using namespace audio_test;

namespace {

// Runs the stream player end to end, with frames driven by hand. SetUp loads the song, serves it
// in slow pieces beside an address that answers 404, hooks the HTTP client into the frame loop,
// and creates the player in the rig's world. Each test gives the player a target and then turns
// frames through RunUntil, so network data, worker results and playback advance together until the
// player reports its end. The tests then compare samples, error text and state.
class StreamTarget : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(Fixture("tones3.mp3"), std::ios::binary);
        song.assign(std::istreambuf_iterator<char>(in), {});
        server.Get("/song.mp3", [this](const httplib::Request&, httplib::Response& res) {
            // A slow download: 4 KB at a time.
            res.set_chunked_content_provider(
                "audio/mpeg", [this](size_t offset, httplib::DataSink& sink) {
                    // The offset counts the bytes already sent, so reaching the song's size ends
                    // the chunked response.
                    if (offset >= song.size()) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    // The last piece is usually shorter than 4096 bytes; the minimum keeps the
                    // read inside the song.
                    sink.write(song.data() + offset, std::min<size_t>(4096, song.size() - offset));
                    return true;
                });
        });
        server.Get("/gone.mp3", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // The song is loaded and both routes are set before the server starts, since the handlers
        // read the song while serving requests.
        inTest.Start();
        port = inTest.port();
        base = inTest.Url();
        pump = PumpEachFrame(rig.runner.loop(), *client);
        player = GameObject::Create("stream")->AddComponent<Mp3StreamPlayer>();
    }
    void TearDown() override {
        // The hook works on the client by reference, so it has to leave the loop before the client
        // is destroyed.
        rig.runner.loop().RemoveHook(pump);
        client.reset();
        inTest.Stop();
    }
    // Frames until `done`, waiting for the network and the workers between them (10 s at most).
    bool RunUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the time limit, so one that already holds succeeds
        // without running a frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            client->Wait(5);
            rig.Settle();
        }
        return true;
    }

    AudioRig rig;
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>();
    FrameLoop::HookId pump = 0;
    testing_support::InTestServer inTest;
    // Refers into inTest, so it must stay declared after it: members are built in order of
    // declaration.
    httplib::Server& server = inTest.server;
    int port = 0;
    std::string base;
    std::string song;
    Mp3StreamPlayer* player = nullptr;
};

TEST_F(StreamTarget, PlaysAnAddressWhileItDownloads) {
    player->SetTarget(base + "/song.mp3?key=secret");
    EXPECT_EQ(player->clip()->name(), "song.mp3");
    player->Play();
    bool playedBeforeTheEnd = false;
    ASSERT_TRUE(RunUntil([&] {
        // Sound heard while the stream has not ended shows that playback does not wait for the
        // whole download.
        if (!player->ended() && player->audioSource->isPlaying()) playedBeforeTheEnd = true;
        return player->ended();
    }));
    EXPECT_TRUE(playedBeforeTheEnd);
    EXPECT_EQ(player->error(), "");
    std::string error;
    // The pieces must join without loss: the streamed clip has to equal the same file decoded in
    // one go, sample for sample.
    EXPECT_EQ(player->clip()->CopySamples(),
              AudioClip::Decode(Fixture("tones3.mp3"), error)->CopySamples());
}

TEST_F(StreamTarget, AFailedDownloadFailsTheStreamWithoutItsQuery) {
    LogCapture log;
    player->SetTarget(base + "/gone.mp3?key=secret");
    player->Play();
    ASSERT_TRUE(RunUntil([&] { return player->ended(); }));
    rig.runner.Step();
    // The message carries the address up to the path and then a colon, which leaves no room for
    // the query.
    EXPECT_NE(player->error().find("cannot fetch " + base + "/gone.mp3: "), std::string::npos)
        << player->error();
    EXPECT_NE(player->error().find("404"), std::string::npos) << player->error();
    EXPECT_EQ(player->playbackState(), PlaybackState::Stopped);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(StreamTarget, PlaysALocalFileAndReportsAMissingOne) {
    player->SetTarget(Fixture("tones3.mp3"));
    player->Play();
    ASSERT_TRUE(RunUntil([&] { return player->ended(); }));
    EXPECT_FLOAT_EQ(player->decodedTime(), 3.0f);
    // The end of the stream means that everything has been decoded, not that it has been heard, so
    // the source is still playing here.
    EXPECT_TRUE(player->audioSource->isPlaying());

    // The same player takes a new target after a finished one, and its ended state must start over
    // for the wait below to see the failure.
    player->SetTarget(Fixture("no-such-song.mp3"));
    ASSERT_TRUE(RunUntil([&] { return player->ended(); }));
    EXPECT_NE(player->error().find("No such file"), std::string::npos) << player->error();
}

} // namespace
