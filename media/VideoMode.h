#pragma once
#include <cstdint>

struct SDL_Surface;

// Sets the first display mode of a ";"-separated list that SDL accepts, e.g.
// "640x480x16 fullscreen sysram emulation"; null asks for the default mode.
// Returns the display surface, or null with SDL's error text saying why.
SDL_Surface* setVideoMode(const char* mode);

// Test seam: the two SDL calls setVideoMode makes, shaped like
// SDL_VideoModeOK (answers the depth SDL would use, 0 when refused) and
// SDL_SetVideoMode. nullptr restores SDL's own.
struct VideoModeCalls {
    int (*modeOK)(int width, int height, int depth, uint32_t flags);
    SDL_Surface* (*setMode)(int width, int height, int depth, uint32_t flags);
};
void setVideoModeCalls(const VideoModeCalls* calls);
