// The floor for a program at rest: a bare SDL window that draws one frame and then only waits
// for events, for the given seconds (or until closed). bench/idle/idle-cpu times it beside ours.
//
//   bench_resting_window [seconds]
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_resting_window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280, 0);
    if (!window) {
        std::fprintf(stderr, "bench_resting_window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 120, 200, 240));
    SDL_UpdateWindowSurface(window);
    std::printf("shown\n");
    std::fflush(stdout);
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    for (bool quit = false; !quit;) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(end - now)) && e.type == SDL_QUIT)
            quit = true;
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
