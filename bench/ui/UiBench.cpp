// A 720 x 1280 screen of 300 UI elements with 40 text labels, drawn offscreen and in a window;
// and building the glyph atlases of the app's two fonts.
#include "engine/backend/HeadlessRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

using namespace engine;
using namespace engine::ui;

namespace {

// The directory comes from the LORRA_FONT_DIR macro set at build time, so name is a bare file name
// and the slash is added here.
std::shared_ptr<render::Font> LoadFont(const char* name) {
    std::string error;
    return render::Font::Load(std::string(LORRA_FONT_DIR) + "/" + name, error);
}

// 20 panels, each a background, 12 tiles and 2 labels: 300 elements, 40 of them text.
void BuildScreen(const std::shared_ptr<render::Font>& latin,
                 const std::shared_ptr<render::Font>& myanmar) {
    // The one root of the screen: panels hang from the canvas, and tiles and labels from their
    // panel, so a position below is relative to its parent.
    Canvas* canvas = Canvas::Create("Canvas");
    for (int p = 0; p < 20; ++p) {
        GameObject* panel = GameObject::Create("Panel", canvas->gameObject());
        auto* rt = panel->AddComponent<RectTransform>();
        // Anchor and pivot are both the top left corner, so x grows to the right and y has to be
        // negative to move down into the screen.
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0, 1};
        rt->sizeDelta = {340, 120};
        // Two columns 360 apart and ten rows 126 apart, where p / 2 relies on integer division.
        // Panel 19 lands at x = 370, y = -1144, so its edges are at 710 and 1264 and the whole
        // grid fits in 720 x 1280.
        rt->SetAnchoredPosition({10.0f + 360 * (p % 2), -10.0f - 126 * (p / 2)});
        auto* bg = panel->AddComponent<Image>();
        bg->color = {0.9f, 0.9f, 0.95f, 1};
        for (int t = 0; t < 12; ++t) {
            GameObject* tile = GameObject::Create("Tile", panel);
            auto* tr = tile->AddComponent<RectTransform>();
            tr->anchorMin = tr->anchorMax = {0, 0};
            tr->pivot = {0, 0};
            tr->sizeDelta = {24, 24};
            // Tiles stand on the panel's bottom edge, 28 apart. The last one, t = 11, starts at
            // 314 and ends at 338, just inside the panel's 340.
            tr->SetAnchoredPosition({6.0f + 28 * t, 6});
            // Red rises from 0.2 to 0.75 over the twelve tiles, so neighbours differ in colour.
            tile->AddComponent<Image>()->color = {0.2f + 0.05f * t, 0.5f, 0.8f, 1};
        }
        for (int l = 0; l < 2; ++l) {
            GameObject* label = GameObject::Create("Label", panel);
            auto* lr = label->AddComponent<RectTransform>();
            lr->anchorMin = lr->anchorMax = {0, 1};
            lr->pivot = {0, 1};
            lr->sizeDelta = {320, 36};
            // The labels start 6 and 46 below the panel's top and are 36 high, so the second ends
            // at 82. The tiles begin at 90, which keeps text and tiles apart.
            lr->SetAnchoredPosition({10, -6.0f - 40 * l});
            auto* text = label->AddComponent<Text>();
            text->fontSize = 26;
            text->color = {0.1f, 0.1f, 0.2f, 1};
            if (l == 0) {
                text->font = latin;
                // The number makes this text differ from panel to panel, while the other label is
                // the same on all of them.
                text->SetText("Panel " + std::to_string(p) + ": songs and letters");
            } else {
                text->font = myanmar;
                // Device form: "Myanmar", "child".
                text->SetText("\xee\x80\xbc\xee\x80\x99\xee\x80\x94\xee\x80\xba\xee\x80\x99\xee"
                              "\x80\xac \xee\x80\x80\xee\x80\xb1\xee\x80\x9c\xee\x80\xb8");
            }
        }
    }
}

HeadlessRunner::Options Portrait() {
    HeadlessRunner::Options o;
    // Only the worker count is set here. The 720 x 1280 size comes from the target or window that
    // each benchmark makes.
    o.workerThreads = 0;
    return o;
}

// One iteration is one runner step and one full draw. The runner is made before the UI system,
// which needs its loop, and so is destroyed after it.
void BM_Frame300Offscreen(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    HeadlessRunner runner(Portrait());
    UiSystem ui(runner.loop());
    render::OffscreenTarget target(720, 1280);
    BuildScreen(LoadFont("lorra-unicode.ttf"), LoadFont("lorra-myanmar.ttf"));
    // A whole frame before the timed loop, so that the loop measures repeated frames and not the
    // first one.
    runner.Step();
    ui.Draw(target.renderer()); // glyphs rasterised once
    for (auto _ : state) {
        runner.Step();
        ui.Draw(target.renderer());
    }
}
// The case runs five times and only the figures over those runs, such as mean and median, are
// printed.
BENCHMARK(BM_Frame300Offscreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same screen in a real window (under Xvfb on a machine without a display).
void BM_Frame300Window(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    // A failed window also ends as a null renderer, so one check below covers both. The flags do
    // not ask for vsync, which would tie the frame time to the display's refresh.
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!sdl) {
        state.SkipWithError("no renderer");
        SDL_Quit();
        return;
    }
    {
        // The inner block destroys the renderer wrapper, the UI and the runner before the SDL
        // renderer and window they draw with are destroyed below.
        HeadlessRunner runner(Portrait());
        UiSystem ui(runner.loop());
        render::SdlRenderer renderer(sdl);
        BuildScreen(LoadFont("lorra-unicode.ttf"), LoadFont("lorra-myanmar.ttf"));
        runner.Step();
        ui.Draw(renderer);
        for (auto _ : state) {
            runner.Step();
            ui.Draw(renderer);
            // Presenting is inside the timed loop, so it counts as part of the frame here.
            SDL_RenderPresent(sdl);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_Frame300Window)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same screen drawn by our own loops into a real window's surface (the desktop default).
void BM_Frame300WindowSurface(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    // The hint has to be set before SDL_GetWindowSurface creates the surface, since it decides
    // whether SDL backs that surface with 3D acceleration.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, 0);
    // The surface belongs to the window, so it is not freed here and must not be used once the
    // window is destroyed.
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        state.SkipWithError("no window surface");
        SDL_Quit();
        return;
    }
    {
        HeadlessRunner runner(Portrait());
        UiSystem ui(runner.loop());
        // Sized from the surface, so the conversion below copies pixel for pixel without scaling.
        render::SoftwareRenderer soft(surface->w, surface->h);
        BuildScreen(LoadFont("lorra-unicode.ttf"), LoadFont("lorra-myanmar.ttf"));
        for (auto _ : state) {
            runner.Step();
            ui.Draw(soft);
            // Source rows are tightly packed at 4 bytes a pixel, 2880 bytes for a width of 720.
            // The destination uses the surface's own pitch, as its rows may be padded, and its own
            // pixel format.
            SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGBA32,
                              soft.pixels().rgba.data(), surface->w * 4, surface->format->format,
                              surface->pixels, surface->pitch);
            SDL_UpdateWindowSurface(window);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_Frame300WindowSurface)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every glyph the app can draw with a font, rasterised into a fresh 40-pixel atlas.
void AtlasBuild(benchmark::State& state, const char* file, char32_t first, char32_t last) {
    for (auto _ : state) {
        // The font is loaded anew in each iteration so that its atlas starts without glyphs. The
        // measured time therefore includes loading the font.
        auto font = LoadFont(file);
        render::GlyphAtlas& atlas = font->Atlas(40);
        for (char32_t c = 0x20; c < 0x7F; ++c) atlas.Get(c);
        // Unlike the loop above, this one includes its upper bound. With 95 ASCII codes and the
        // 160 of either range passed below, an iteration asks for 255 glyphs.
        for (char32_t c = first; c <= last; ++c) atlas.Get(c);
        benchmark::DoNotOptimize(atlas.glyphCount());
    }
}
void BM_AtlasUnicodeFont(benchmark::State& s) {
    AtlasBuild(s, "lorra-unicode.ttf", 0x1000, 0x109F);
}
void BM_AtlasMyanmarFont(benchmark::State& s) {
    // Private use code points, where this font keeps its glyphs, in a range as long as the one
    // above.
    AtlasBuild(s, "lorra-myanmar.ttf", 0xE000, 0xE09F);
}
BENCHMARK(BM_AtlasUnicodeFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasMyanmarFont)->Unit(benchmark::kMillisecond);

} // namespace

// This defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
