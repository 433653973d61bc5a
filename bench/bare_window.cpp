// A bare SDL program, the start-up benchmark's floor: it opens the player's 360 x 616 window and
// renderer as the game does, presents one frame, stamps the clock as the game's window does
// (PIZZA_FIRST_FRAME_STAMP) and waits to be told to quit. Links SDL and SDL_image alone.
//   bare_window [PICTURE]   with a picture file: decodes it and shows it, blended, in the middle
//                           of the cleared frame (what any program that shows a picture pays)
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Pizza Maker", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 360, 616,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (argc > 1) {
        IMG_Init(IMG_INIT_PNG);
        SDL_Surface* decoded = IMG_Load(argv[1]);
        SDL_Surface* rgba = decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(decoded);
        SDL_Texture* picture = rgba ? SDL_CreateTextureFromSurface(renderer, rgba) : nullptr;
        if (!picture) {
            std::fprintf(stderr, "bare_window: cannot show %s: %s\n", argv[1], SDL_GetError());
            return 1;
        }
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_Rect at{(360 - rgba->w) / 2, (616 - rgba->h) / 2, rgba->w, rgba->h};
        SDL_FreeSurface(rgba);
        SDL_RenderCopy(renderer, picture, nullptr, &at);
    }
    SDL_RenderPresent(renderer);
    if (const char* path = std::getenv("PIZZA_FIRST_FRAME_STAMP")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (std::FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
            std::fclose(f);
        }
    }
    for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
