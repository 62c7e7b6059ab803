#pragma once

struct SDL_Surface;

// Sets the first display mode of a ";"-separated list that SDL accepts, e.g.
// "640x480x16 fullscreen sysram emulation"; null asks for the default mode.
// Returns the display surface, or null with SDL's error text saying why.
SDL_Surface* setVideoMode(const char* mode);
