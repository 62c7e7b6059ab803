#pragma once
#include <SDL.h>

#include <cstdint>

// The SDL calls the product makes whose form differs between SDL 1.2 (the
// desktop, through the compatibility layer on SDL 2) and SDL 2 itself (the
// browser), each written once against this header: SdlAdapter12.cpp and
// SdlAdapter2.cpp define them, and the build compiles the one that matches
// the SDL it links. Every other call the product makes has the same name and
// meaning in both and is made directly.
//
// The SDL 2 forms follow what the compatibility layer does with each 1.2
// call, so that both give the same pixels: the browser's frames are checked
// against the desktop's checksums.

// --- Start-up -----------------------------------------------------------

// The version of the SDL library linked at run time.
SDL_version linkedSdlVersion();
// Starts SDL's subsystems; < 0 with SDL's error on failure. Under SDL 2 the
// audio subsystem starts apart and its failure (a browser without Web Audio)
// is left to the device's opening, which reports it: the show runs silent.
int startSdl();
// Restarts the video subsystem on the named driver; < 0 on failure.
int restartVideoOn(const char* driver);
// Key events carry the character typed, where the SDL needs asking.
void enableKeyCharacters();
void setWindowCaption(const char* caption);

// --- Display --------------------------------------------------------------

// The video mode flags of SDL 1.2, by their 1.2 values; SDL 2 ignores them.
namespace videoFlags {
constexpr uint32_t hardwareSurface = 0x00000001u;
constexpr uint32_t anyFormat = 0x10000000u;
constexpr uint32_t doubleBuffer = 0x40000000u;
constexpr uint32_t fullscreen = 0x80000000u;
}   // namespace videoFlags

// SDL_VideoModeOK: the depth SDL would give this mode, 0 when refused.
int videoModeDepth(int width, int height, int depth, uint32_t flags);
// SDL_SetVideoMode: the display surface, or null with SDL's error. Under SDL 2
// the show draws into a surface of the asked depth (5-6-5 at 16 bits) that
// presentDisplay copies to the window.
SDL_Surface* openVideoMode(int width, int height, int depth, uint32_t flags);
// The depth of the desktop's (or, once set, the display's) pixels; 0 unknown.
int displayBitsPerPixel();
// The display surface of the mode set last, or null.
SDL_Surface* displaySurface();
// Shows the display surface's pixels (SDL_Flip).
void presentDisplay(SDL_Surface* display);
// Whether the surface lives in video memory (never, under SDL 2).
bool isHardwareSurface(const SDL_Surface& surface);

// Held keys, read after the events were pumped.
enum class HeldKey { escape, tab };
bool isKeyHeld(HeldKey key);

// --- Sound ------------------------------------------------------------------

// SDL_OpenAudio for the callback's samples in exactly the requested rate and
// format (SDL converts for the output when it must); granted receives what
// the callback gets. < 0 with SDL's error on failure.
int openAudioDevice(SDL_AudioSpec* requested, SDL_AudioSpec* granted);

// --- Surfaces ---------------------------------------------------------------

// SDL_SetColorKey with the key on; 0 on success. rle asks for 1.2's
// run-length encoding, which the compatibility layer drops (its blits are
// SDL 2's plain ones), and so does the SDL 2 form.
int setSurfaceColorKey(SDL_Surface* surface, uint32_t key, bool rle);
bool hasColorKey(const SDL_Surface& surface);
uint32_t colorKeyOf(const SDL_Surface& surface);   // meaningful with a key

// SDL_SetAlpha: blending on with this per-surface alpha (rle as above); or
// blending off (1.2's SDL_SetAlpha(surface, 0, 0)). 0 on success.
int setSurfaceAlpha(SDL_Surface* surface, uint8_t alpha, bool rle);
int clearSurfaceAlpha(SDL_Surface* surface);
// 1.2's SDL_SRCALPHA: the surface blends when blitted (by its per-pixel
// alpha when it has one, else by its per-surface alpha).
bool blendsAlpha(const SDL_Surface& surface);
uint8_t surfaceAlphaOf(const SDL_Surface& surface);   // 255: opaque

// A copy of the surface in the given format; null on failure.
SDL_Surface* convertSurface(SDL_Surface* surface, const SDL_PixelFormat& format, uint32_t flags);
// A copy in 32-bit ARGB that blends by its alpha (SDL_DisplayFormatAlpha).
SDL_Surface* convertToDisplayAlpha(SDL_Surface* surface);
// A packed pixel format with these masks (no palette), to convert into.
// Made once per set of masks asked for and kept for the whole run.
const SDL_PixelFormat& packedPixelFormat(int bitsPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                                         uint32_t aMask);
// Sets count palette entries from first on, each drawn opaque; 0 on success.
int setPaletteColours(SDL_Surface* surface, const SDL_Color* colours, int first, int count);

// --- Threads ----------------------------------------------------------------

// SDL_CreateThread running work(data); null where no thread can be started
// (SDL's error says why; a browser build without threads always gives
// null), and the caller then does the work itself.
SDL_Thread* startThread(int (*work)(void*), void* data);

// --- Streams ----------------------------------------------------------------

// A stream with no operations set yet (SDL_AllocRW): the caller sets seek,
// read, write and close. Any further operation SDL's stream has is set here
// in terms of those. Freed with SDL_FreeRW.
SDL_RWops* newStream();
