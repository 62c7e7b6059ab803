/*
 * Sets the first display mode that SDL accepts from a ";"-separated list, making its calls through
 * the activeCalls table. Each alternative is copied lower-cased, its leading WxHxD is parsed, and
 * its flag words are matched as substrings. The word "default" in an alternative jumps straight to
 * 640x480 at the display depth. When every alternative fails, SDL's error becomes "Cannot Set
 * VideoMode" and null is returned.
 */
#include "media/VideoMode.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "sdl/SdlAdapter.h"

namespace {

// setVideoModeCalls restores this table on null, so activeCalls is never null.
const VideoModeCalls sdlCalls = {videoModeDepth, openVideoMode};
const VideoModeCalls* activeCalls = &sdlCalls;

constexpr int DEFAULT_WIDTH = 640;
constexpr int DEFAULT_HEIGHT = 480;
constexpr size_t ALTERNATIVE_CAPACITY = 1000;   // 999 characters and the NUL

int displayDepth()
{
    return displayBitsPerPixel();
}

// 640x480 at the display depth, windowed, in system memory.
SDL_Surface* setDefaultMode()
{
    const int depth = displayDepth();
    SDL_Surface* display = activeCalls->setMode(DEFAULT_WIDTH, DEFAULT_HEIGHT, depth, 0);
    if (display == nullptr) {
        // SDL_SetError formats into the very buffer SDL_GetError returns: copy the reason first.
        char reason[512];
        snprintf(reason, sizeof reason, "%s", SDL_GetError());
        SDL_SetError("Couldn't set %ix%ix%i video mode: %s\n", DEFAULT_WIDTH, DEFAULT_HEIGHT, depth, reason);
    }
    return display;
}

// Copies the text from the current position on, lower-cased and cut at its
// first ";" and at 999 characters.
void takeAlternative(char* buffer, const char* position)
{
    size_t count = 0;
    // Stopping at 999 characters keeps the NUL's index below 1000.
    while (count < ALTERNATIVE_CAPACITY - 1 && position[count] != '\0' && position[count] != ';') {
        buffer[count] = static_cast<char>(tolower(static_cast<unsigned char>(position[count])));
        ++count;
    }
    buffer[count] = '\0';
}

bool mentions(const char* alternative, const char* word)
{
    return strstr(alternative, word) != nullptr;
}

uint32_t flagsOf(const char* alternative)
{
    // A hardware surface is the default, and "sysram" clears it. Because of substring matching,
    // "640x480 fullscreen doublebuf" gives hardware, fullscreen and double buffering.
    uint32_t flags = videoFlags::hardwareSurface;
    if (mentions(alternative, "fullscreen"))
        flags |= videoFlags::fullscreen;
    if (mentions(alternative, "sysram"))
        flags &= ~videoFlags::hardwareSurface;
    if (mentions(alternative, "anyformat"))
        flags |= videoFlags::anyFormat;
    if (mentions(alternative, "doublebuf"))
        flags |= videoFlags::doubleBuffer;
    return flags;
}

// One alternative: null when SDL refuses it or cannot set it.
SDL_Surface* trySetMode(const char* alternative)
{
    int width = -1, height = -1, depth = -1;
    // Fields that sscanf cannot read stay -1, and a missing depth takes the display's: "800x600"
    // uses the display depth.
    sscanf(alternative, "%ix%ix%i", &width, &height, &depth);
    if (depth == -1)
        depth = displayDepth();
    const uint32_t flags = flagsOf(alternative);
    const bool emulation = mentions(alternative, "emulation");
    // modeOK must answer exactly the requested depth, unless "emulation" asks for the mode to be
    // set anyway.
    if (activeCalls->modeOK(width, height, depth, flags) != depth && !emulation)
        return nullptr;
    return activeCalls->setMode(width, height, depth, flags);
}

}   // namespace

void setVideoModeCalls(const VideoModeCalls* calls)
{
    activeCalls = calls ? calls : &sdlCalls;
}

SDL_Surface* setVideoMode(const char* mode)
{
    if (mode == nullptr)
        return setDefaultMode();
    for (const char* position = mode;;) {
        char alternative[ALTERNATIVE_CAPACITY];
        takeAlternative(alternative, position);
        // This is checked before parsing, so "default" is used only once every earlier alternative
        // has failed.
        if (mentions(alternative, "default"))
            return setDefaultMode();
        if (SDL_Surface* display = trySetMode(alternative))
            return display;
        // The next alternative is found in the full text rather than the 999-character copy, so an
        // overlong alternative still advances.
        const char* separator = strchr(position, ';');
        if (separator == nullptr) {
            SDL_SetError("Cannot Set VideoMode");
            return nullptr;
        }
        position = separator + 1;
    }
}
