#pragma once
// A 640x480 16-bit display on SDL's dummy driver, held by SCREEN, for tests
// that plot or blit without a whole Demo.

#include <SDL.h>

#include <cstring>

#include "media/Screen.h"

inline bool openTestDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_Init(SDL_INIT_VIDEO) < 0) {
        return false;
    }
    SCREEN.surface = SDL_SetVideoMode(640, 480, 16, SDL_SWSURFACE);
    return SCREEN.surface != nullptr;
}

inline void closeTestDisplay()
{
    SCREEN.surface = nullptr;   // SDL owns the display surface
    SDL_Quit();
}

inline void clearScreen()
{
    SDL_Surface* s = SCREEN.surface;
    for (int y = 0; y < s->h; ++y) {
        std::memset(static_cast<uint8_t*>(s->pixels) + y * s->pitch, 0, s->w * 2);
    }
}

inline uint16_t screenPixel(int x, int y)
{
    const SDL_Surface* s = SCREEN.surface;
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

// Points of the screen that are not black, as (x, y) pairs.
inline int countLitPixels(int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            lit += screenPixel(x, y) != 0 ? 1 : 0;
        }
    }
    return lit;
}
