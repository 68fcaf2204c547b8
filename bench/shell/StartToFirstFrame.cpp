// Time from the process's start (as the kernel recorded it) to the main screen's first drawn
// frame, offscreen, and the resident memory then. One run a process:
//
//   build/release/bin/shell_start_time
//
// Not the start a user sees: it runs headless (no window, no GL, no sound device, no server),
// builds the main scene directly without the pre-splash and splash, and the process start comes
// from /proc in clock ticks (10 ms steps). For the start a user sees, use
// bench/startup/start-to-main; this one only follows the scene build.

#include "app/shell/MenuScene.h"
#include "bench/support/ProcessStats.h"
#include "bench/support/ScratchStore.h"
#include "engine/backend/HeadlessRunner.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/OfflineClient.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Seconds since boot: now, and when this process started (field 22 of /proc/self/stat).
double UptimeNow() {
    std::ifstream in("/proc/uptime");
    double up = 0;
    in >> up;
    return up;
}
double ProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string f;
    for (int i = 3; i <= 22; ++i) fields >> f;
    return std::atof(f.c_str()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
using bench_support::StatusKb;

} // namespace

int main() {
    bench_support::ScratchStore profile("lorra-bench-start"); // first in, so it goes last
    app::ShellArt art;
    std::string error;
    if (!app::ShellArt::Load(LORRA_FONT_DIR, LORRA_RESOURCE_DIR, art, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A signed-in user without a network: the sign-on box's authorize fails at once.
    testing_support::OfflineClient::StoreSignIn();
    engine::HeadlessRunner runner;
    testing_support::OfflineClient client(runner.loop());
    engine::ui::UiSystem ui(runner.loop());
    engine::render::OffscreenTarget target(720, 1280);
    auto scene = app::MenuScene::Build(art);
    // Frames as fast as they come (the stepped clock still counts 1/60 s each): the 0.1 s wait
    // before the sign-on box's authorize is the start path's own.
    while (!scene.mainMenu->bActive) {
        runner.Step();
        ui.Draw(target.renderer());
    }
    runner.Step();
    ui.Draw(target.renderer());
    const double ms = (UptimeNow() - ProcessStart()) * 1000;
    std::printf("start to first main-screen frame: %.0f ms (clock ticks of %ld Hz)\n", ms,
                sysconf(_SC_CLK_TCK));
    std::printf("resident memory: %.1f MB\n", static_cast<double>(StatusKb("VmRSS:")) / 1024);
    return 0;
}
