/*
 * Implements --fill. A fullscreen 16-bit display k times the picture's size is opened, SCREEN
 * draws into a separate 640x480 picture, and a presenter enlarges each frame into the display by
 * whole pixels and then flips it. The file-level pointers tie opening, presenting and closing
 * together.
 */
#include "program/FillDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "media/Error.h"
#include "media/Screen.h"
#include "program/BareServerFullscreen.h"
#include "program/WholePixelScale.h"
#include "show/ShowDisplay.h"

namespace {

constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;

SDL_Surface* fillDisplay = nullptr;   // SDL's; gone with SDL_Quit
SDL_Surface* fillPicture = nullptr;   // SCREEN's while it holds it
int fillScale = 1;

// Rows are addressed through pitch because a row can hold more bytes than w * 2.
uint16_t* row(const SDL_Surface& surface, int y)
{
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(surface.pixels) +
                                       static_cast<ptrdiff_t>(y) * surface.pitch);
}

void presentEnlarged(SDL_Surface* picture)
{
    const bool locks = SDL_MUSTLOCK(fillDisplay);
    // When the lock fails, the frame is dropped, flip included.
    if (locks && SDL_LockSurface(fillDisplay) < 0)
        return;
    enlargeByWholePixels(*picture, *fillDisplay, fillScale, 0, 0);
    if (locks)
        SDL_UnlockSurface(fillDisplay);
    SDL_Flip(fillDisplay);
}

}   // namespace

void enlargeByWholePixels(const SDL_Surface& picture, SDL_Surface& display, int scale, int left, int top)
{
    // Bytes in one enlarged row: width 640 at scale 2 gives 2560.
    const size_t enlargedRowBytes = static_cast<size_t>(picture.w) * static_cast<size_t>(scale) * sizeof(uint16_t);
    for (int y = 0; y < picture.h; ++y) {
        const uint16_t* source = row(picture, y);
        // The first display row is filled pixel by pixel, then copied scale - 1 times below it. At
        // scale 3, source row 10 covers display rows top+30 to top+32.
        uint16_t* first = row(display, top + y * scale) + left;
        for (int x = 0; x < picture.w; ++x)
            std::fill_n(first + x * scale, scale, source[x]);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(row(display, top + y * scale + copy) + left, first, enlargedRowBytes);
    }
}

SDL_Surface* openFillDisplay()
{
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();   // before a mode is set: the desktop
    // Without video information the scale falls back to 1.
    fillScale = desktop != nullptr ? largestWholeScale(desktop->current_w, desktop->current_h) : 1;
    char mode[64];
    std::snprintf(mode, sizeof mode, "%dx%dx16 fullscreen sysram emulation", pictureWidth * fillScale,
                  pictureHeight * fillScale);
    SDL_Surface* display = setDisplayMode(mode);
    coverScreenWithoutWindowManager();
    const SDL_PixelFormat& format = *display->format;
    // enlargeByWholePixels copies uint16_t values, so any other depth is refused.
    if (format.BitsPerPixel != 16)
        throw Error("Cannot Open Display: '%s' (%i bits per pixel)", mode, format.BitsPerPixel);
    // The picture takes the display's masks, so pixels copy across unconverted; the alpha mask is
    // 0.
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, pictureWidth, pictureHeight, 16, format.Rmask,
                                                format.Gmask, format.Bmask, 0);
    if (picture == nullptr)
        throw Error("Cannot Open Display: '%s' (%s)", mode, SDL_GetError());
    // The border the enlarged picture leaves starts black.
    SDL_FillRect(display, nullptr, 0);
    fillDisplay = display;
    fillPicture = picture;
    takeDisplay(picture);
    setFramePresenter(presentEnlarged);
    return display;
}

void closeFillDisplay()
{
    // Returns at once when nothing is open or it was already closed.
    if (fillPicture == nullptr)
        return;
    setFramePresenter(nullptr);
    // The picture is released only while SCREEN still holds it.
    if (SCREEN.surface == fillPicture)
        SCREEN.release();
    fillPicture = nullptr;
    fillDisplay = nullptr;
}
