// The adapter's calls in SDL 1.2's interface (the desktop build).
#include "sdl/SdlAdapter.h"

#include <map>
#include <tuple>

namespace {

// A channel's shift is its lowest set bit; its loss, what 8 bits lack of its width.
void describeChannel(uint32_t mask, Uint8& shift, Uint8& loss)
{
    // A zero mask means an absent channel: shift 0 and all 8 bits lost.
    shift = 0;
    loss = 8;
    if (mask == 0)
        return;
    // Counts the zero bits below the mask, then its set bits, taking one off loss for each: the
    // 5-6-5 red mask 0xF800 gives shift 11 and loss 3.
    while ((mask & 1u) == 0) {
        mask >>= 1;
        ++shift;
    }
    // The loss > 0 test stops a mask wider than 8 bits from wrapping the unsigned loss below zero.
    while ((mask & 1u) != 0 && loss > 0) {
        mask >>= 1;
        --loss;
    }
}

}   // namespace

SDL_version linkedSdlVersion()
{
    // Copies the version out of the structure SDL returns.
    return *SDL_Linked_Version();
}

int startSdl()
{
    return SDL_Init(SDL_INIT_EVERYTHING);
}

int restartVideoOn(const char* driver)
{
    return SDL_VideoInit(driver, 0);
}

void enableKeyCharacters()
{
    SDL_EnableUNICODE(1);
}

void setWindowCaption(const char* caption)
{
    SDL_WM_SetCaption(caption, nullptr);
}

int videoModeDepth(int width, int height, int depth, uint32_t flags)
{
    return SDL_VideoModeOK(width, height, depth, flags);
}

SDL_Surface* openVideoMode(int width, int height, int depth, uint32_t flags)
{
    return SDL_SetVideoMode(width, height, depth, flags);
}

int displayBitsPerPixel()
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    // 0 when SDL has no video information or no format in it.
    return (info && info->vfmt) ? info->vfmt->BitsPerPixel : 0;
}

SDL_Surface* displaySurface()
{
    return SDL_GetVideoSurface();
}

void presentDisplay(SDL_Surface* display)
{
    SDL_Flip(display);
}

bool isHardwareSurface(const SDL_Surface& surface)
{
    return (surface.flags & SDL_HWSURFACE) != 0;
}

bool isKeyHeld(HeldKey key)
{
    const Uint8* keys = SDL_GetKeyState(nullptr);
    // The key state array is indexed by SDLK values; 1 marks a held key.
    return keys[key == HeldKey::escape ? SDLK_ESCAPE : SDLK_TAB] == 1;
}

int openAudioDevice(SDL_AudioSpec* requested, SDL_AudioSpec* granted)
{
    return SDL_OpenAudio(requested, granted);
}

int setSurfaceColorKey(SDL_Surface* surface, uint32_t key, bool rle)
{
    // The key is always switched on; run-length encoding is added only when asked for.
    return SDL_SetColorKey(surface, SDL_SRCCOLORKEY | (rle ? SDL_RLEACCEL : 0), key);
}

bool hasColorKey(const SDL_Surface& surface)
{
    return (surface.flags & SDL_SRCCOLORKEY) != 0;
}

uint32_t colorKeyOf(const SDL_Surface& surface)
{
    return surface.format->colorkey;
}

int setSurfaceAlpha(SDL_Surface* surface, uint8_t alpha, bool rle)
{
    return SDL_SetAlpha(surface, SDL_SRCALPHA | (rle ? SDL_RLEACCEL : 0), alpha);
}

int clearSurfaceAlpha(SDL_Surface* surface)
{
    // Flags of 0 drop SDL_SRCALPHA, turning blending off.
    return SDL_SetAlpha(surface, 0, 0);
}

bool blendsAlpha(const SDL_Surface& surface)
{
    return (surface.flags & SDL_SRCALPHA) != 0;
}

uint8_t surfaceAlphaOf(const SDL_Surface& surface)
{
    return surface.format->alpha;
}

SDL_Surface* convertSurface(SDL_Surface* surface, const SDL_PixelFormat& format, uint32_t flags)
{
    SDL_PixelFormat target = format;   // 1.2's interface takes a mutable format
    return SDL_ConvertSurface(surface, &target, flags);
}

SDL_Surface* convertToDisplayAlpha(SDL_Surface* surface)
{
    return SDL_DisplayFormatAlpha(surface);
}

const SDL_PixelFormat& packedPixelFormat(int bitsPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                                         uint32_t aMask)
{
    // Keyed by all five arguments; std::map keeps each entry at one address as others are added,
    // so references handed out earlier stay valid.
    static std::map<std::tuple<int, uint32_t, uint32_t, uint32_t, uint32_t>, SDL_PixelFormat> made;
    SDL_PixelFormat& format = made[{bitsPerPixel, rMask, gMask, bMask, aMask}];
    // operator[] value-initializes a new entry, so BitsPerPixel 0 marks one not yet filled; 16
    // bits gives BytesPerPixel (16 + 7) / 8 = 2.
    if (format.BitsPerPixel == 0) {
        format.palette = nullptr;
        format.BitsPerPixel = static_cast<Uint8>(bitsPerPixel);
        format.BytesPerPixel = static_cast<Uint8>((bitsPerPixel + 7) / 8);
        describeChannel(rMask, format.Rshift, format.Rloss);
        describeChannel(gMask, format.Gshift, format.Gloss);
        describeChannel(bMask, format.Bshift, format.Bloss);
        describeChannel(aMask, format.Ashift, format.Aloss);
        format.Rmask = rMask;
        format.Gmask = gMask;
        format.Bmask = bMask;
        format.Amask = aMask;
        format.colorkey = 0;
        format.alpha = 0;
    }
    return format;
}

int setPaletteColours(SDL_Surface* surface, const SDL_Color* colours, int first, int count)
{
    // 1.2 takes the colours as mutable, and answers 1 when all were set.
    SDL_Color copy[256];
    // The copy holds 256 entries, so larger or negative counts are refused before copying.
    if (count < 0 || count > 256)
        return -1;
    for (int i = 0; i < count; ++i)
        copy[i] = colours[i];
    // SDL_SetColors' answer of 1 becomes 0, and any other answer becomes -1.
    return SDL_SetColors(surface, copy, first, count) == 1 ? 0 : -1;
}

SDL_Thread* startThread(int (*work)(void*), void* data)
{
    return SDL_CreateThread(work, data);
}

SDL_RWops* newStream()
{
    return SDL_AllocRW();
}
