// The adapter's calls in SDL 2's interface (the browser build). Each 1.2 call
// is expressed as SDL's compatibility layer expresses it, so that the
// pictures come out as on the desktop.
#include "sdl/SdlAdapter.h"

#include <cstring>
#include <map>
#include <tuple>

namespace {

// The one window, and the surface of the mode set last that the show draws
// into; presentDisplay copies it to the window. The adapter holds a
// reference of its own to that surface, so that a Surface freeing the
// display (as 1.2's SDL_FreeSurface ignores the display) leaves it alive.
SDL_Window* window = nullptr;
SDL_Surface* display = nullptr;

Uint32 displayFormatFor(int depth)
{
    switch (depth) {
    case 8: return SDL_PIXELFORMAT_INDEX8;
    case 15: return SDL_PIXELFORMAT_RGB555;
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_RGB24;
    case 32: return SDL_PIXELFORMAT_RGB888;
    default: return SDL_PIXELFORMAT_UNKNOWN;
    }
}

void dropDisplay()
{
    if (display != nullptr)
        SDL_FreeSurface(display);
    display = nullptr;
}

bool ensureWindow(int width, int height)
{
    if (window == nullptr) {
        window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    } else {
        SDL_SetWindowSize(window, width, height);
    }
    return window != nullptr;
}

// The size operation SDL 2 streams have, from the caller's seek.
Sint64 streamSize(SDL_RWops* stream)
{
    const Sint64 here = stream->seek(stream, 0, RW_SEEK_CUR);
    if (here < 0)
        return -1;
    const Sint64 end = stream->seek(stream, 0, RW_SEEK_END);
    stream->seek(stream, here, RW_SEEK_SET);
    return end;
}

}   // namespace

SDL_version linkedSdlVersion()
{
    SDL_version version;
    SDL_GetVersion(&version);
    return version;
}

int startSdl()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) < 0)
        return -1;
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    return 0;
}

int restartVideoOn(const char* driver)
{
    // SDL_VideoInit ends the running video subsystem first, and the window with it.
    window = nullptr;
    dropDisplay();
    return SDL_VideoInit(driver);
}

void enableKeyCharacters() {}   // text arrives as events of its own

void setWindowCaption(const char* caption)
{
    if (window != nullptr)
        SDL_SetWindowTitle(window, caption);
}

int videoModeDepth(int width, int height, int depth, uint32_t)
{
    if (width <= 0 || height <= 0 || displayFormatFor(depth) == SDL_PIXELFORMAT_UNKNOWN)
        return 0;
    return depth;
}

SDL_Surface* openVideoMode(int width, int height, int depth, uint32_t)
{
    const Uint32 format = displayFormatFor(depth);
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
        SDL_SetError("no %d-bit display", depth);
        return nullptr;
    }
    dropDisplay();
    if (!ensureWindow(width, height))
        return nullptr;
    display = SDL_CreateRGBSurfaceWithFormat(0, width, height, depth, format);
    if (display != nullptr)
        ++display->refcount;
    return display;
}

int displayBitsPerPixel()
{
    if (display != nullptr)
        return display->format->BitsPerPixel;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 0;
    return SDL_BYTESPERPIXEL(mode.format) * 8;
}

SDL_Surface* displaySurface()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 ? display : nullptr;
}

void presentDisplay(SDL_Surface* shown)
{
    SDL_Surface* target = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (target == nullptr || shown == nullptr)
        return;
    SDL_BlitSurface(shown, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window);
}

bool isHardwareSurface(const SDL_Surface&)
{
    return false;
}

bool isKeyHeld(HeldKey key)
{
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[key == HeldKey::escape ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_TAB] == 1;
}

int openAudioDevice(SDL_AudioSpec* requested, SDL_AudioSpec* granted)
{
    // Without a granted spec to fill, SDL 2 converts to the output's rate
    // and format itself and fills in the request's buffer size.
    if (SDL_OpenAudio(requested, nullptr) < 0)
        return -1;
    *granted = *requested;
    return 0;
}

// The compatibility layer takes 1.2's run-length flag and encodes nothing:
// its blits are SDL 2's plain ones, whose pixels the run-length blits do not
// always give. So the flag is dropped here too.
int setSurfaceColorKey(SDL_Surface* surface, uint32_t key, bool)
{
    return SDL_SetColorKey(surface, SDL_TRUE, key);
}

bool hasColorKey(const SDL_Surface& surface)
{
    return SDL_HasColorKey(const_cast<SDL_Surface*>(&surface)) == SDL_TRUE;
}

uint32_t colorKeyOf(const SDL_Surface& surface)
{
    Uint32 key = 0;
    SDL_GetColorKey(const_cast<SDL_Surface*>(&surface), &key);
    return key;
}

int setSurfaceAlpha(SDL_Surface* surface, uint8_t alpha, bool)
{
    if (SDL_SetSurfaceAlphaMod(surface, alpha) < 0)
        return -1;
    return SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
}

int clearSurfaceAlpha(SDL_Surface* surface)
{
    if (SDL_SetSurfaceAlphaMod(surface, SDL_ALPHA_OPAQUE) < 0)
        return -1;
    return SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
}

bool blendsAlpha(const SDL_Surface& surface)
{
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(const_cast<SDL_Surface*>(&surface), &mode);
    return mode != SDL_BLENDMODE_NONE;
}

uint8_t surfaceAlphaOf(const SDL_Surface& surface)
{
    Uint8 alpha = SDL_ALPHA_OPAQUE;
    SDL_GetSurfaceAlphaMod(const_cast<SDL_Surface*>(&surface), &alpha);
    return alpha;
}

SDL_Surface* convertSurface(SDL_Surface* surface, const SDL_PixelFormat& format, uint32_t flags)
{
    return SDL_ConvertSurface(surface, &format, flags);
}

SDL_Surface* convertToDisplayAlpha(SDL_Surface* surface)
{
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (converted != nullptr)
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
    return converted;
}

const SDL_PixelFormat& packedPixelFormat(int bitsPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                                         uint32_t aMask)
{
    static std::map<std::tuple<int, uint32_t, uint32_t, uint32_t, uint32_t>, SDL_PixelFormat*> made;
    static const SDL_PixelFormat none{};   // no such format: every conversion into it fails
    SDL_PixelFormat*& format = made[{bitsPerPixel, rMask, gMask, bMask, aMask}];
    if (format == nullptr)
        format = SDL_AllocFormat(SDL_MasksToPixelFormatEnum(bitsPerPixel, rMask, gMask, bMask, aMask));
    return format != nullptr ? *format : none;
}

int setPaletteColours(SDL_Surface* surface, const SDL_Color* colours, int first, int count)
{
    // 1.2's fourth byte is unused; SDL 2 reads it as alpha, where 0 would make
    // converted pixels transparent.
    SDL_Color opaque[256];
    if (surface->format->palette == nullptr || count < 0 || count > 256)
        return -1;
    for (int i = 0; i < count; ++i) {
        opaque[i] = colours[i];
        opaque[i].a = SDL_ALPHA_OPAQUE;
    }
    return SDL_SetPaletteColors(surface->format->palette, opaque, first, count);
}

SDL_Thread* startThread(int (*work)(void*), void* data)
{
    return SDL_CreateThread(work, "yulemark helper", data);
}

SDL_RWops* newStream()
{
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr)
        return nullptr;
    std::memset(stream, 0, sizeof *stream);
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = streamSize;
    return stream;
}
