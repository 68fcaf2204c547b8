// The real desktop program in a window under Xvfb, driven by a script; its screenshot is read
// back. Skipped where Xvfb is missing.
#include "engine/render/ImageCodec.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
};

const std::string kStatus = "program-exit-status=";

Result RunUnderXvfb(const std::string& script, const fs::path& dir, const std::string& extra = "") {
    const fs::path file = dir / "steps.txt";
    std::ofstream(file) << script;
    // Leak checks are off for the child: the X and GL drivers keep allocations until exit.
    // Side-by-side runs of xvfb-run -a race for the same display number: each test process
    // starts its search at a number of its own. The program's own status is echoed, since
    // xvfb-run's reflects its clean-up too.
    const std::string display = std::to_string(100 + ::getpid() % 800);
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n " + display +
                            " -s '-screen 0 800x1400x24' sh -c '\"$0\" \"$@\"; echo " + kStatus +
                            "$?' '" + std::string(LORRA_VENN_BIN) +
                            "' --gallery --width 720 --height 1280 --quit-after 60 " + extra +
                            " --script '" + file.string() + "' 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    pclose(p);
    const size_t at = r.out.rfind(kStatus);
    if (at != std::string::npos) r.status = std::atoi(r.out.c_str() + at + kStatus.size());
    return r;
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") !=
            0)
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the window test is skipped";
        dir = fs::temp_directory_path() / ("lorra_window_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
};

class GalleryWindowTest : public WindowFixture,
                          public ::testing::WithParamInterface<std::string> {};

// Both ways of drawing a window: our own into its surface, and SDL's GPU renderer.
TEST_P(GalleryWindowTest, ScriptTapsTheGalleryAndTheScreenshotShowsIt) {
    const fs::path shot = dir / "gallery.png";
    const Result r = RunUnderXvfb("wait-for Gallery/Button\n"
                                  "tap Gallery/Button\n"
                                  "tap Gallery/Toggles/Letters\n"
                                  "wait 0.2\n"
                                  "screenshot " +
                                      shot.string() +
                                      "\n"
                                      "dump\n"
                                      "quit\n",
                                  dir, GetParam());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Gallery/Count/Text [370 190 300 80] \"taps: 1\""), std::string::npos)
        << r.out;
    std::string error;
    auto png = engine::render::ImageCodec::Load(shot.string(), error);
    ASSERT_TRUE(png) << error;
    ASSERT_EQ(png->width, 720);
    ASSERT_EQ(png->height, 1280);
    // The check mark moved from the first toggle to the third.
    auto orange = [&](int x, int y) {
        const auto* p = png->at(x, y);
        return p[0] > 200 && p[1] > 100 && p[1] < 180 && p[2] < 100;
    };
    EXPECT_TRUE(orange(70 + 440, 330));
    EXPECT_FALSE(orange(70, 330));
    // The Myanmar title drew dark glyphs.
    int ink = 0;
    for (int y = 100; y < 170; ++y)
        for (int x = 30; x < 400; ++x)
            if (png->at(x, y)[0] < 100) ++ink;
    EXPECT_GT(ink, 500);
}

INSTANTIATE_TEST_SUITE_P(Drawing, GalleryWindowTest, ::testing::Values("", "--gpu"),
                         [](const auto& info) { return info.param.empty() ? "Surface" : "Gpu"; });

using GalleryWindowFailure = WindowFixture;

TEST_F(GalleryWindowFailure, FailingStepExitsWithItsLine) {
    const Result r = RunUnderXvfb("wait 0.1\ntap Gallery/Nothing\nquit\n", dir);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("steps.txt:2: tap Gallery/Nothing: no object at Gallery/Nothing"),
              std::string::npos)
        << r.out;
}

} // namespace
