// The real program in a window under Xvfb opening the full-screen video screen: from the
// command line (--play-video, a file) once the main screen shows, then from script steps (an
// address on an in-test server, and the short fixture that ends by itself); pause, play, the
// end and the back key each lead where they should. Skipped where Xvfb or ffmpeg is missing.
#include "engine/render/ImageCodec.h"
#include "tests/app/StoredSignIn.h"
#include "tests/app/WindowRun.h"
#include "tests/support/InTestServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using window_run::Result;
using window_run::WindowFixture;

using VideoWindowTest = WindowFixture;

std::string ShortClip() {
    return std::string(LORRA_SOURCE_DIR) + "/tests/engine/video/fixtures/clip2s.mp4";
}

int Brightness(const std::uint8_t* p) {
    return p[0] + p[1] + p[2];
}

TEST_F(VideoWindowTest, PlayVideoOpensItFullScreenAndTheEndAndBackLeadToTheMainScreen) {
    // Twenty seconds of plain green with a tone: long enough for the steps on a busy machine.
    const auto clip = dir / "green.mp4";
    if (std::system(("ffmpeg -v error -y -f lavfi -i color=c=0x30c050:size=320x180:rate=15 -f "
                     "lavfi -i sine=frequency=440 -t 20 -c:v libx264 -pix_fmt yuv420p -c:a aac '" +
                     clip.string() + "'")
                        .c_str()) != 0)
        GTEST_SKIP() << "ffmpeg is not installed: the window test is skipped";
    std::ifstream in(clip, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    testing_support::InTestServer media;
    media.server.Get("/videos/green.mp4", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(bytes, "video/mp4");
    });
    media.Start();

    const std::string paused = (dir / "paused.png").string();
    const std::string playing = (dir / "playing.png").string();
    const std::string streamed = (dir / "streamed.png").string();
    const auto prefs = dir / "prefs.sqlite";
    window_run::StoreSignIn(prefs);
    const std::string screen = "Menu/Screens/VideoFullScreenMenu/";
    const Result r = window_run::RunUnderXvfb(
        window_run::OfflinePhone(dir, 90) + " --play-video '" + clip.string() + "'",
        "wait-for-shown " + screen + "PlayPause 20\n" +
            // The switch's cover goes 0.8 s after the screen is shown.
            "wait 1\n"
            "tap " +
            screen + "PlayPause\n" +
            "wait 0.6\n"
            "screenshot " +
            paused + "\n" +
            "dump\n"
            "wait-until buttons-take-taps\n"
            "tap " +
            screen + "Play\n" +
            "wait 0.6\n"
            "screenshot " +
            playing + "\n" +
            "back\n"
            "wait-for-shown Menu/Screens/MainMenu/Songs 10\n"
            "wait 0.5\n"
            "play-video " +
            media.Url("/videos/green.mp4") + "\n" + "wait-for-shown " + screen + "PlayPause 10\n" +
            "wait 1.2\n"
            "screenshot " +
            streamed + "\n" +
            "back\n"
            "wait-for-shown Menu/Screens/MainMenu/Songs 10\n"
            "wait 0.5\n"
            // A video that ends by itself leads back too.
            "play-video " +
            ShortClip() + "\n" + "wait-for-shown " + screen + "PlayPause 10\n" +
            "wait-for-shown Menu/Screens/MainMenu/Songs 10\n"
            "wait 0.6\n"
            "dump\n"
            "quit\n",
        dir, "800x1400x24", "LORRA_PREFS='" + prefs.string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;

    // While paused, the play symbol is up; at the end the main screen is there and the video
    // screen's content gone.
    EXPECT_NE(r.out.find(screen + "Play ["), std::string::npos) << r.out;
    const std::string last = r.out.substr(r.out.rfind("Menu/Screens/MainMenu "));
    EXPECT_NE(last.find("Menu/Screens/MainMenu/Songs "), std::string::npos) << r.out;
    EXPECT_EQ(last.find(screen + "PlayPause "), std::string::npos) << r.out;

    std::string error;
    auto shot = engine::render::ImageCodec::Load(playing, error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width, 720);
    ASSERT_EQ(shot->height, 1280);
    // The green picture at its own shape (16:9) across the middle, black above it.
    const auto* inside = shot->at(360, 820);
    EXPECT_GT(inside[1], 150);
    EXPECT_LT(inside[0], 90);
    EXPECT_LT(Brightness(shot->at(360, 300)), 30);
    // Paused: the same picture dimmed around the play symbol.
    auto dimmed = engine::render::ImageCodec::Load(paused, error);
    ASSERT_TRUE(dimmed) << error;
    EXPECT_LT(Brightness(dimmed->at(360, 820)), Brightness(inside) * 0.7);
    // From the address, the same picture.
    auto remote = engine::render::ImageCodec::Load(streamed, error);
    ASSERT_TRUE(remote) << error;
    EXPECT_GT(remote->at(360, 820)[1], 150);
    EXPECT_LT(remote->at(360, 820)[0], 90);
}

} // namespace
