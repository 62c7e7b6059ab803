#pragma once

// Without a display server SDL falls back to a video driver that shows
// nothing, and the show would run unseen, using a core, until killed.

extern const char* const noDisplayMessage;

// True when `activeDriver` (SDL's video driver in use) shows nothing and
// the user did not ask for a driver (`requestedDriver`, the value of
// SDL_VIDEODRIVER, null when unset). A driver asked for by name (dummy, in
// tests and CI) is always accepted.
bool displayIsMissing(const char* activeDriver, const char* requestedDriver);

// The same for the running SDL video subsystem and environment; a driver
// the program chose at start-up (media/Application.h) counts as asked for.
bool sdlDisplayIsMissing();
