/*
 * Wraps at most one SDL surface with a name, a share of the picture budget and optional prepared
 * runs. create, load and the conversions replace the held surface, counting it through account.
 * release logs, gives back and frees an owned surface, and only forgets a borrowed one. Every path
 * that may change pixels (lock, release, a blit onto the surface) drops the runs first. blit tries
 * the shortcuts only while activeBlit is SDL's own, then falls back to activeBlit on copies of the
 * rectangles.
 */
#include "media/Surface.h"

#include <SDL.h>
#include <cstdio>

#include "media/BlitShortcuts.h"
#include "media/Error.h"
#include "media/Log.h"
#include "resources/ArchivePath.h"
#include "resources/BmpSize.h"
#include "resources/TgaReader.h"
#include "sdl/SdlAdapter.h"

namespace {

// The default blit: setBlitFunction restores it on null, and blitFunctionIsSdls compares against
// it.
int upperBlit(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* destination, SDL_Rect* destinationRect)
{
    return SDL_UpperBlit(source, sourceRect, destination, destinationRect);
}

// Shared by every Surface, and used by blit whenever the shortcuts do not take the work.
BlitFunction activeBlit = upperBlit;

const char* printable(const String& text)
{
    // A null text reads as empty, so the log and error formats never receive a null for %s.
    return text.text ? text.text : "";
}

// Bits per channel are 8 minus SDL's loss for that channel.
void writeReleaseLines(const String& name, const SDL_Surface& surface)
{
    // Reads the format through the surface, so release must call this before SDL_FreeSurface.
    const SDL_PixelFormat& format = *surface.format;
    infoLine("Killing Surface '%s'", printable(name));
    infoLine("Surface: '%s' %ix%ix%i (%s)", printable(name), surface.w, surface.h, format.BitsPerPixel,
             isHardwareSurface(surface) ? "HWSURFACE" : "SWSURFACE");
    // For example, a 32-bit surface with Aloss 8 and the other losses 0 prints ARGB0888 followed
    // by its four masks.
    infoLine("         ARGB%01i%01i%01i%01i %08X %08X %08X %08X", 8 - format.Aloss, 8 - format.Rloss, 8 - format.Gloss,
             8 - format.Bloss, format.Amask, format.Rmask, format.Gmask, format.Bmask);
}

// Entry r*32 + g*4 + b of a 3-3-2 colour cube.
void fillColourCube(SDL_Palette& palette)
{
    // r and g take 8 steps and b takes 4, so each of the 256 indices is written once; r=7, g=7,
    // b=3 is entry 255, coloured 224,224,192.
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b) {
                SDL_Color& colour = palette.colors[r * 32 + g * 4 + b];
                colour.r = static_cast<Uint8>(r * 32);
                colour.g = static_cast<Uint8>(g * 32);
                colour.b = static_cast<Uint8>(b * 64);
            }
}

SDL_Surface* createWithMasks(uint32_t flags, int width, int height, int depth, const SDL_PixelFormat& masks)
{
    // SDL takes the masks in R, G, B, A order, so the new surface copies the display's full
    // channel layout.
    return SDL_CreateRGBSurface(flags, width, height, depth, masks.Rmask, masks.Gmask, masks.Bmask, masks.Amask);
}

// Depths with fixed channel layouts; null for a depth that has none.
SDL_Surface* createAtDepth(uint32_t flags, int width, int height, int depth)
{
    // The 16-bit masks are a 5-6-5 red, green, blue layout, and 24 and 32 bits use 8 bits per
    // channel with no alpha. Zero masks at 8 bits make the surface paletted, and create then fills
    // that palette.
    switch (depth) {
    case 8: return SDL_CreateRGBSurface(flags, width, height, 8, 0, 0, 0, 0);
    case 16: return SDL_CreateRGBSurface(flags, width, height, 16, 0xF800, 0x07E0, 0x001F, 0);
    case 24:
    case 32: return SDL_CreateRGBSurface(flags, width, height, depth, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    // create turns this null into a false return.
    default: return nullptr;
    }
}

}   // namespace

void setBlitFunction(BlitFunction blit)
{
    // Null restores the SDL blit, so activeBlit is never null.
    activeBlit = blit ? blit : upperBlit;
}

bool blitFunctionIsSdls()
{
    // Only in this state does blit try the shortcuts first.
    return activeBlit == upperBlit;
}

// Borrowed, so the first release forgets this surface without freeing it.
Surface::Surface(SDL_Surface* existing) : borrowed(1), surface(existing) {}

Surface::~Surface()
{
    // A borrowed surface is left to its owner, and none of this Surface's state is cleared.
    if (!borrowed)
        release();
}

bool Surface::create(uint32_t flags, int width, int height, int depth)
{
    // The display is checked before release, so a false return here leaves the held surface as it
    // was.
    const SDL_Surface* display = displaySurface();
    if (display == nullptr)
        return false;   // no display mode yet: no display format to follow
    const SDL_PixelFormat& displayFormat = *display->format;
    const int displayDepth = displayFormat.BitsPerPixel;
    // The previous surface is freed and given back before the new one is admitted.
    release();

    if (depth <= 0) {
        // The name records the display's depth: 320x200 on a 16-bit display gives "320x200x16".
        name.format("%ix%ix%i", width, height, displayDepth);
        account.admit(printable(name), width, height, displayFormat.BytesPerPixel);
        surface = createWithMasks(flags, width, height, displayDepth, displayFormat);
    } else {
        name.format("%ix%ix%i", width, height, depth);
        // Bytes per pixel round up: depth 15 counts 2, and depth 24 counts 3.
        account.admit(printable(name), width, height, (depth + 7) / 8);
        // A depth equal to the display's takes the display's masks. Any other depth takes
        // createAtDepth's fixed layout, which is null for an unlisted depth.
        surface = depth == displayDepth ? createWithMasks(flags, width, height, depth, displayFormat)
                                        : createAtDepth(flags, width, height, depth);
    }
    // Only an 8-bit surface that actually has a palette gets the colour cube.
    if (surface != nullptr && surface->format->BitsPerPixel == 8 && surface->format->palette)
        fillColourCube(*surface->format->palette);
    // Called even when creation failed; the return value is what reports the failure.
    account.count(surface);
    return surface != nullptr;
}

void Surface::release()
{
    // The runs go first, even when no surface is held.
    prepared.drop();
    if (surface == nullptr)
        return;
    if (borrowed) {
        // The surface belongs to someone else, who frees it: forget it
        // without a word. Whatever this Surface holds from now on is its own.
        borrowed = 0;
    } else {
        // These lines are logged only for owned surfaces.
        writeReleaseLines(name, *surface);
        account.giveBack();
        SDL_FreeSurface(surface);
    }
    surface = nullptr;
    // "NONE" marks an empty holder, and the lost flag is cleared along with it.
    name.assign("NONE");
    lost = 0;
}

bool Surface::lock()
{
    // locked is set only when SDL needed a lock, so repeated lock calls on a surface that needs
    // none never throw.
    if (locked) {
        String text("Surface Already Locked [%s]", printable(name));
        throw CHECK_FAILED(text.text);
    }
    // The runs are dropped before any early return, so even a false return invalidates them.
    pixelsWillChange();
    // False means no lock is held. The reason is a missing surface, pixels that need no lock, or
    // SDL refusing the lock.
    if (surface == nullptr || !SDL_MUSTLOCK(surface))
        return false;
    if (SDL_LockSurface(surface) != 0)
        return false;
    locked = 1;
    return true;
}

void Surface::unlock()
{
    // Mirrors lock: with no surface, or none needed, this returns without looking at locked.
    if (surface == nullptr || !SDL_MUSTLOCK(surface))
        return;
    if (!locked) {
        String text("Surface Not Locked [%s]", printable(name));
        throw CHECK_FAILED(text.text);
    }
    SDL_UnlockSurface(surface);
    locked = 0;
}

uint8_t* Surface::row(int y) const
{
    if (surface == nullptr)
        return nullptr;
    // y must lie in 0..h-1 and is not checked; with a pitch of 1280, row 2 starts 2560 bytes in.
    return static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
}

void Surface::load(const char* path)
{
    // release runs before the name is set, so after a throw the Surface holds nothing but is named
    // with the path.
    release();
    name.assign(path);

    SDL_RWops* stream = openStream(path);
    if (stream == nullptr)
        throw Error("Cannot Load Bitmap: '%s'", printable(name));

    // SDL's BMP reader allocates as its header says, so the budget sees the
    // header first; the TGA reader asks the budget itself.
    const unsigned refusalsBefore = account.refusals();
    SDL_Surface* picture = nullptr;
    if (account.admits(bmpPictureBytes(stream)))
        picture = SDL_LoadBMP_RW(stream, 0);
    // Rewinds whether or not the BMP reader ran, so the TGA reader starts at the header.
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    // A null here covers both a file that is not a BMP and a BMP the budget refused.
    if (picture == nullptr) {
        picture = loadTGA(stream);
        SDL_RWseek(stream, 0, RW_SEEK_SET);
    }
    // The stream is ours to close on failure too.
    SDL_RWclose(stream);
    // If either reader was refused by the budget during this load, account.refuse reports that
    // under this name before the generic error.
    if (picture == nullptr && account.refusals() != refusalsBefore)
        account.refuse(printable(name));
    if (picture == nullptr)
        throw Error("Cannot Load Bitmap: '%s'", printable(name));
    // The loaded surface is owned, since release has already cleared borrowed.
    surface = picture;
    account.count(picture);
}

bool Surface::setColorKey(uint32_t key, bool rle)
{
    if (surface == nullptr)
        return false;
    // The runs are rebuilt, or dropped when rle is false, whether or not SDL accepted the key.
    const bool accepted = setSurfaceColorKey(surface, key, rle) == 0;
    prepareRuns(rle);
    return accepted;
}

bool Surface::setAlpha(int alpha, bool rle)
{
    if (surface == nullptr)
        return false;
    // Alpha 0 turns per-surface alpha off instead of setting it to zero.
    if (alpha == 0) {
        const bool accepted = clearSurfaceAlpha(surface) == 0;   // per-surface alpha off
        prepareRuns(rle);
        return accepted;
    }
    setSurfaceAlpha(surface, static_cast<uint8_t>(alpha), rle);
    prepareRuns(rle);
    return true;
}

bool Surface::prepareForDrawing()
{
    // False when the shortcuts are absent or prepare made no runs.
    prepareRuns(true);
    return prepared != nullptr;
}

void Surface::prepareRuns(bool wanted)
{
    // Dropped first, so a skipped or refused preparation never leaves stale runs behind.
    prepared.drop();
    const BlitShortcuts* shortcuts = blitShortcuts();
    // No runs are made while a caller holds a lock, since the pixels may be mid-write.
    if (!wanted || surface == nullptr || locked || shortcuts == nullptr)
        return;
    // The pixels are read once here; a surface that needs a lock is read under one.
    const bool mustLock = SDL_MUSTLOCK(surface);
    if (mustLock && SDL_LockSurface(surface) != 0)
        return;
    std::unique_ptr<PictureRuns> runs = shortcuts->prepare(*surface);
    if (mustLock)
        SDL_UnlockSurface(surface);
    // Refused by the budget, the picture is drawn by SDL, to the same pixels.
    prepared.keep(std::move(runs));
}

// Gives up the held surface (with its release lines) for a converted copy.
bool Surface::adoptConverted(SDL_Surface* converted)
{
    // A failed conversion keeps the original surface held.
    if (converted == nullptr)
        return false;
    // release logs and frees the old surface and clears borrowed, so converting a borrowed surface
    // yields an owned copy.
    release();
    surface = converted;
    account.count(converted);
    return true;
}

bool Surface::convert(const SDL_PixelFormat* format, uint32_t flags)
{
    if (surface == nullptr)
        return false;
    if (format == nullptr) {
        const SDL_Surface* display = displaySurface();
        if (display == nullptr)
            return false;   // no display mode: no display format to convert to
        format = display->format;
    }
    // Admission uses the target's bytes per pixel: 100x50 into a 4-byte format asks for 100x50x4,
    // before the old surface is released.
    account.admit(printable(name), surface->w, surface->h, format->BytesPerPixel);
    return adoptConverted(convertSurface(surface, *format, flags));
}

bool Surface::convertTo(const SDL_PixelFormat& format, uint32_t flags)
{
    if (surface == nullptr)
        return false;
    account.admit(printable(name), surface->w, surface->h, format.BytesPerPixel);
    return adoptConverted(convertSurface(surface, format, flags));
}

bool Surface::toDisplayFormatAlpha()
{
    if (surface == nullptr)
        return false;
    account.admit(printable(name), surface->w, surface->h, 4);   // always 32-bit ARGB
    return adoptConverted(convertToDisplayAlpha(surface));
}

bool Surface::blit(const SDL_Rect& source, Surface& destination, const SDL_Rect& destinationRect)
{
    if (surface == nullptr)
        return false;
    if (destination.surface == nullptr)
        return false;   // SDL would dereference the missing destination
    // Only the destination's runs go; the source's pixels are unchanged.
    destination.pixelsWillChange();
    // SDL clips the rectangles it is given; the caller's stay as they are.
    const BlitShortcuts* shortcuts = blitShortcuts();
    // The shortcuts are tried only while the SDL blit is active, so a test's blit function sees
    // every blit. A true answer means the shortcut has drawn it, and prepared.get may be null.
    if (activeBlit == upperBlit && shortcuts != nullptr &&
        shortcuts->blit(prepared.get(), *surface, source, *destination.surface, destinationRect))
        return true;
    SDL_Rect sourceCopy = source;
    SDL_Rect destinationCopy = destinationRect;
    // SDL may clip these copies in place.
    const int result = activeBlit(surface, &sourceCopy, destination.surface, &destinationCopy);
    if (result == 0)
        return true;
    // Only -2 sets lost, and it stays set until release; -1 and any other failure just return
    // false.
    if (result == -2)
        lost = 1;
    return false;
}

bool Surface::draw(Surface& destination, int x, int y)
{
    if (surface == nullptr)
        return false;
    // The sizes are narrowed to the rect's 16-bit fields, and x and y to Sint16.
    const Uint16 width = static_cast<Uint16>(surface->w);
    const Uint16 height = static_cast<Uint16>(surface->h);
    const SDL_Rect whole = {0, 0, width, height};
    const SDL_Rect placed = {static_cast<Sint16>(x), static_cast<Sint16>(y), width, height};
    // blit's result is not passed on, so draw returns true whenever a surface is held.
    blit(whole, destination, placed);
    return true;
}
