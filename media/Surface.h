#pragma once
#include <cstdint>

#include "media/KeptRuns.h"
#include "media/PictureAccount.h"
#include "media/String.h"

struct SDL_Surface;
struct SDL_PixelFormat;
struct SDL_Rect;

// A named holder of at most one SDL surface. Operations that need a surface
// and find none return false (or null) and do nothing. Every surface made
// here (created, loaded or converted) counts against the budget all
// pictures share (resources/PictureBudget.h) until it is released; one that
// would pass it is not made, and the operation throws Error
// "Cannot Load Bitmap: '<name>' (pictures too large: ...)". Prepared runs
// count too while they are kept; runs that would pass it are not kept.
class Surface {
public:
    String name;            // "WxHxD", a path, "SCREEN" or "NONE"
    uint8_t lost = 0;       // a blit from it answered -2 (video memory lost)
    uint8_t locked = 0;     // holds an SDL lock taken by lock()
    uint8_t borrowed = 0;   // surface belongs to someone else: never freed here
    SDL_Surface* surface = nullptr;
    // The picture as runs, made when a colour key or alpha is set with the
    // run-length flag and dropped whenever its pixels may change; blits
    // from it then skip SDL where they give the same pixels. Made only while
    // blit shortcuts are in use (media/BlitShortcuts.h).
    KeptRuns prepared;

    Surface() = default;
    explicit Surface(SDL_Surface* existing);   // borrowed, name unset
    ~Surface();

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // depth <= 0: the display's depth and masks. Fills an 8-bit palette with a
    // 3-3-2 colour cube.
    bool create(uint32_t flags, int width, int height, int depth);
    void release();
    bool lock();   // also drops the runs: a lock is taken to write
    void unlock();
    // Its pixels are about to be written otherwise than by a blit onto it
    // (which drops them itself): the runs made from them go.
    void pixelsWillChange() { prepared.drop(); }
    uint8_t* row(int y) const;
    void load(const char* path);   // throws Error
    bool setColorKey(uint32_t key, bool rle);
    bool setAlpha(int alpha, bool rle);
    bool convert(const SDL_PixelFormat* format, uint32_t flags);   // null: display format
    bool convertTo(const SDL_PixelFormat& format, uint32_t flags);
    bool toDisplayFormatAlpha();
    bool blit(const SDL_Rect& source, Surface& destination, const SDL_Rect& destinationRect);
    bool draw(Surface& destination, int x, int y);

    // Prepares the runs now, as the run-length flag does, for a picture that
    // stays as it is but is drawn without that flag. False when its kind
    // has none.
    bool prepareForDrawing();

private:
    PictureAccount account;   // what the owned surface holds of the budget

    void prepareRuns(bool wanted);   // false: drop them
    bool adoptConverted(SDL_Surface* converted);
};

// Test seam: the blit Surface::blit hands its work to, shaped like
// SDL_UpperBlit (0 done, -1 failed, -2 video memory lost). nullptr restores
// SDL_UpperBlit.
using BlitFunction = int (*)(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* destination,
                             SDL_Rect* destinationRect);
void setBlitFunction(BlitFunction blit);
// Whether blits go to the shortcuts and then to SDL_UpperBlit, as they do
// while no test has set a function of its own.
bool blitFunctionIsSdls();
