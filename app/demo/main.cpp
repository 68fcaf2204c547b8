// The desktop program. Until the app's scenes exist it shows the engine demo.
#include "app/demo/DemoScene.h"
#include "engine/backend/DesktopRunner.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"

#include <CLI/CLI.hpp>
#include <SDL2/SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App cli{"lorra_venn: Myanmar alphabet and children's songs"};
    std::string dataDir;
    double quitAfter = 0;
    cli.add_option("--data-dir", dataDir, "Folder for the app's data files (or LORRA_DATA_DIR)");
    cli.add_option("--quit-after", quitAfter, "Close after this many seconds")
        ->check(CLI::NonNegativeNumber);
    // The macro returns from main itself after --help or a bad option, so nothing below runs then.
    CLI11_PARSE(cli, argc, argv);
    if (!dataDir.empty()) engine::Application::SetPersistentDataPath(dataDir);

    engine::DesktopRunner::Options options;
    options.quitAfterSeconds = quitAfter;
    engine::DesktopRunner runner(options);
    std::string error;
    if (!runner.Open(error)) {
        std::fprintf(stderr, "lorra_venn: no display to open a window on (%s)\n", error.c_str());
        return 1;
    }

    // The boxes must land in the world that the render hook searches, so the runner comes first.
    demo::BuildDemoScene();
    // Holding the runner by reference works because Run() returns before the runner leaves scope.
    runner.SetRenderHook([&runner](SDL_Renderer* r) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        // The smaller ratio keeps the whole design space visible: 1080 × 2400 pixels give min(1.5,
        // 1.875) = 1.5.
        const float s = std::min(w / 720.0f, h / 1280.0f);
        SDL_SetRenderDrawColor(r, 250, 246, 235, 255);
        SDL_RenderClear(r);
        for (auto* box : runner.world().FindObjectsOfType<demo::Box>()) {
            const auto p = box->gameObject()->WorldPosition();
            const auto sc = box->gameObject()->transform().localScale;
            const float bw = box->size.x * sc.x * s, bh = box->size.y * sc.y * s;
            // Positions are box centres, but SDL wants the top left corner: at s = 1.5 a 60-wide
            // box at x = 160 is 90 wide and starts at 240 - 45 = 195.
            SDL_FRect rect{p.x * s - bw / 2, p.y * s - bh / 2, bw, bh};
            // Channels must lie in 0 to 1; the cast drops the fraction, so 0.5 becomes 127.
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(box->color.r * 255),
                                   static_cast<Uint8>(box->color.g * 255),
                                   static_cast<Uint8>(box->color.b * 255), 255);
            SDL_RenderFillRectF(r, &rect);
        }
    });
    return runner.Run();
}
