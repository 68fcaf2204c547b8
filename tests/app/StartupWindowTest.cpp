// The real program's start under Xvfb: the window the start-up picks from the display's usable
// area, from --window or from the settings file, the splash on the way, and the main screen.
#include "engine/render/ImageCodec.h"
#include "tests/app/WindowRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using window_run::Result;
using window_run::RunUnderXvfb;
using window_run::WindowFixture;

struct WindowCase {
    const char* name;
    const char* screen;    // the virtual display
    const char* arguments; // "window" stands for a settings file asking for 700x1244
    int width, height;     // the window of the main screen
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

class StartupWindow : public WindowFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    // The placeholder settings with a "window" of their own.
    std::string SettingsWithWindow() {
        std::ifstream in(std::string(LORRA_SOURCE_DIR) + "/app/settings/default.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        json.insert(json.find('{') + 1, "\n    \"window\": \"700x1244\",");
        const auto file = dir / "settings.json";
        std::ofstream(file) << json;
        return "--settings '" + file.string() + "'";
    }
};

// A first launch: the splash, then the login screen that the sign-on box opens.
TEST_P(StartupWindow, PicksTheModeAndReachesTheFirstScreenThroughTheSplash) {
    const WindowCase& c = GetParam();
    const auto shot = dir / "first.png";
    std::string arguments = c.arguments;
    if (arguments == "window") arguments = SettingsWithWindow();
    const Result r = RunUnderXvfb(arguments + " --quit-after 60 --server http://127.0.0.1:1",
                                  "wait-for SplashMenu/Splash/Bar\n"
                                  "wait-for-shown Menu/Screens/LoginMenu 30\n"
                                  "screenshot " +
                                      shot.string() + "\nquit\n",
                                  dir, c.screen,
                                  "LORRA_DATA_DIR='" + (dir / "data").string() + "' LORRA_PREFS='" +
                                      (dir / "prefs.sqlite").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    std::string error;
    auto png = engine::render::ImageCodec::Load(shot.string(), error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, c.width);
    EXPECT_EQ(png->height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StartupWindow,
    ::testing::Values(WindowCase{"WideDisplay", "800x1400x24", "", 720, 1280},
                      WindowCase{"NarrowDisplay", "640x1100x24", "", 450, 800},
                      // The large mode scaled down to fit a display too short for it.
                      WindowCase{"ShortDisplay", "1280x1024x24", "", 576, 1024},
                      WindowCase{"Window700", "800x1400x24", "--window 700x1244", 450, 800},
                      WindowCase{"Window701", "800x1400x24", "--window 701x1244", 720, 1280},
                      WindowCase{"SettingsWindow", "800x1400x24", "window", 450, 800}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
