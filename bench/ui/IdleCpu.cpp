// The gallery left alone in its window: CPU used per second of wall time, and resident memory.
//
//   xvfb-run -a build/release/bin/ui_idle_cpu [seconds]
//
// Without a display there is nothing to measure: it says so and exits with a non-zero status.
#include "app/gallery/Gallery.h"
#include "bench/support/ProcessStats.h"
#include "engine/backend/DesktopUi.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
using bench_support::StatusKb;
} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "ui_idle_cpu: the measured time must be more than 0 s\n");
        return 64;
    }
    app::Gallery::Fonts fonts;
    std::string error;
    if (!app::Gallery::LoadFonts(LORRA_FONT_DIR, fonts, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The first second settles (window, first frames); then the idle time is measured.
    bool measuring = false;
    double cpu0 = 0;
    std::chrono::steady_clock::time_point t0;
    long rss = 0, anon = 0;
    engine::ui::DesktopUiOptions o;
    o.width = 720;
    o.height = 1280;
    o.quitAfter = seconds + 1;
    const int status = engine::ui::DesktopUi::Run(o, [&](engine::ui::UiSystem& ui) {
        app::Gallery::Build(fonts);
        ui.loop().AddHook(engine::FrameLoop::Hook::EndOfFrame, [&]() {
            if (!measuring && engine::Time::realtimeSinceStartup() >= 1) {
                measuring = true;
                cpu0 = CpuSeconds();
                t0 = std::chrono::steady_clock::now();
            }
            rss = StatusKb("VmRSS:");
            anon = StatusKb("RssAnon:");
        });
        // At rest no frame runs: one is asked for when the measured time begins.
        ui.loop().AddDemand([]() -> std::optional<double> {
            const double in = 1 - engine::Time::realtimeSinceStartup();
            return in > 0 ? std::optional<double>(in) : std::nullopt;
        });
    });
    // Without a window (no display) or a run that ended before the measured part began there
    // is no figure: say so and fail rather than print a made-up one.
    if (status != 0 || !measuring) {
        std::fprintf(stderr,
                     "ui_idle_cpu: cannot measure: the gallery's window %s (run it under a "
                     "display, e.g. xvfb-run -a)\n",
                     status != 0 ? "did not run" : "closed before the measured time began");
        return status != 0 ? status : 1;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The display driver's code pages (Mesa's LLVM under Xvfb) count in the resident figure;
    // the anonymous part is the program's own data and the driver's buffers.
    std::printf("idle gallery CPU: %.2f%% of one core (user + system CPU time of this process "
                "over %.1f s of wall time, after a 1 s settling time)\n",
                100.0 * (CpuSeconds() - cpu0) / wall, wall);
    std::printf("idle gallery memory: resident %.1f MB, of which %.1f MB anonymous (VmRSS and "
                "RssAnon of /proc/self/status at the last frame)\n",
                static_cast<double>(rss) / 1024.0, static_cast<double>(anon) / 1024.0);
    return 0;
}
