// The floor of the live show's CPU: a program that opens the display exactly
// as the show does (the same SDL 1.2 mode, window scale and scaling method,
// through the show's own display code) and presents a frame 60 times a
// second as the show does (events pumped, keyboard read, the same pacing,
// the same flip), but draws nothing: each frame is one memset of the screen.
// What the show costs beyond this is its own drawing and its music.
//
//     present_floor [--windowed] [--scale N]
//
// Runs until Escape, the window's close button or SIGINT/SIGTERM.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/Application.h"
#include "media/Error.h"
#include "media/Screen.h"
#include "program/Display.h"
#include "program/FramePacer.h"
#include "program/QuitRequest.h"

namespace {

bool keyDown(const Uint8* keys, SDLKey key)
{
    return keys[key] == 1;
}

// Fills the whole picture with one value, a different one every frame, so
// that the frame is new to every cache that might keep the last one.
void memsetFrame(SDL_Surface* screen, uint8_t value)
{
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0)
        return;
    std::memset(screen->pixels, value, size_t(screen->h) * screen->pitch);
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
}

}   // namespace

int main(int argc, char** argv)
{
    DisplayRequest request;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--windowed") == 0) {
            request.screen = ScreenUse::window;
        } else if (std::strcmp(argv[i], "--fill") == 0) {
            request.screen = ScreenUse::fill;
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            request.scale = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: present_floor [--windowed | --fill] [--scale N]\n");
            return 2;
        }
    }
    installQuitSignals();
    setDisplayRequest(request);
    setScalingBeforeSdlStarts();
    // SDL started as the show starts it (every subsystem), then its display.
    const Application sdl;
    try {
        openRequestedDisplay();
    } catch (const Error& error) {
        error.report();
        closeRequestedDisplay();
        SDL_Quit();
        return 1;
    }
    SDL_ShowCursor(0);
    SCREEN.resetTiming();
    FramePacer pacer;
    bool done = false;
    for (uint8_t value = 0; !done; ++value) {
        SDL_PumpEvents();
        const Uint8* keys = SDL_GetKeyState(nullptr);
        if (keyDown(keys, SDLK_ESCAPE) || quitRequested())
            done = true;
        memsetFrame(SCREEN.surface, value);
        SDL_Delay(pacer.waitBeforePresent(SDL_GetTicks()));
        SCREEN.flip();
    }
    SCREEN.release();
    closeRequestedDisplay();
    SDL_Quit();
    return 0;
}
