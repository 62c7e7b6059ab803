#include "program/WholePixelScale.h"

#include <dlfcn.h>

#include <algorithm>

namespace {

constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;

// The compatibility layer hands out its SDL 2 window; SDL 2 itself is the
// library the layer loaded, asked for without loading it a second time.
constexpr const char* sdl2Library = "libSDL2-2.0.so.0";
using GetWindow = void* (*)();
using GetRenderer = void* (*)(void* window);
using SetIntegerScale = int (*)(void* renderer, int enable);   // SDL_bool is an int

}   // namespace

int largestWholeScale(int screenWidth, int screenHeight)
{
    return std::max(1, std::min(screenWidth / pictureWidth, screenHeight / pictureHeight));
}

bool keepWholePixelScale()
{
    const auto window = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    if (window == nullptr)
        return false;
    void* sdl2 = dlopen(sdl2Library, RTLD_LAZY | RTLD_NOLOAD);
    if (sdl2 == nullptr)
        return false;
    const auto renderer = reinterpret_cast<GetRenderer>(dlsym(sdl2, "SDL_GetRenderer"));
    const auto wholeScale = reinterpret_cast<SetIntegerScale>(dlsym(sdl2, "SDL_RenderSetIntegerScale"));
    bool kept = false;
    if (renderer != nullptr && wholeScale != nullptr) {
        void* shown = window() != nullptr ? renderer(window()) : nullptr;
        kept = shown != nullptr && wholeScale(shown, 1) == 0;
    }
    dlclose(sdl2);
    return kept;
}
