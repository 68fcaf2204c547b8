// The real desktop program in a window under Xvfb, driven by a script; its screenshot is read
// back. Skipped where Xvfb is missing.
#include "engine/render/ImageCodec.h"
#include "tests/app/WindowRun.h"

#include <gtest/gtest.h>

namespace {

using window_run::Result;
using window_run::WindowFixture;
namespace fs = std::filesystem;

Result RunUnderXvfb(const std::string& script, const std::filesystem::path& dir,
                    const std::string& extra = "") {
    return window_run::RunUnderXvfb("--gallery --width 720 --height 1280 --quit-after 60 " + extra,
                                    script, dir);
}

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
