// The gallery left alone in its window: CPU used per second of wall time, and resident memory.
//
//   xvfb-run -a build/release/bin/ui_idle_cpu [seconds]
#include "app/gallery/Gallery.h"
#include "bench/support/ProcessStats.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/ui/DesktopUi.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    app::Gallery::Fonts fonts;
    std::string error;
    if (!app::Gallery::LoadFonts(LORRA_FONT_DIR, fonts, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The first second settles (window, first frames); then the idle time is measured.
    double cpu0 = 0;
    std::chrono::steady_clock::time_point t0;
    long rss = 0, anon = 0;
    engine::ui::DesktopUiOptions o;
    o.width = 720;
    o.height = 1280;
    o.quitAfter = seconds + 1;
    const int status = engine::ui::DesktopUi::Run(o, [&](engine::ui::UiSystem& ui) {
        app::Gallery::Build(fonts);
        ui.loop().AddHook(engine::FrameLoop::Hook::EndOfFrame, [&, started = false]() mutable {
            if (!started && engine::Time::realtimeSinceStartup() >= 1) {
                started = true;
                cpu0 = CpuSeconds();
                t0 = std::chrono::steady_clock::now();
            }
            rss = StatusKb("VmRSS:");
            anon = StatusKb("RssAnon:");
        });
    });
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The display driver's code pages (Mesa's LLVM under Xvfb) count in the resident figure;
    // the anonymous part is the program's own data and the driver's buffers.
    std::printf(
        "idle gallery: %.2f%% of one core over %.1f s; resident %.1f MB (%.1f MB anonymous)\n",
        100.0 * (CpuSeconds() - cpu0) / wall, wall, static_cast<double>(rss) / 1024.0,
        static_cast<double>(anon) / 1024.0);
    return status;
}
