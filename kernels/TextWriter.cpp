#include "kernels/TextWriter.h"

#include <SDL.h>

#include "kernels/PixelTraits.h"
#include "media/Surface.h"

namespace {

constexpr int FIRST_CODE = 32;
constexpr int LAST_CODE = 127;   // its glyph stands in for every code outside the font
constexpr int GLYPH_SIZE = 8;
constexpr int DRAWN_COLUMNS = 7;   // bits 7..1 of each glyph row

// A 3-byte pixel as the text writer lays it down: bits 0-7 first.
struct LowFirstTripleStore {
    static constexpr int bytesPerPixel = 3;
    static void store(uint8_t* pixel, uint32_t colour)
    {
        pixel[0] = uint8_t(colour);
        pixel[1] = uint8_t(colour >> 8);
        pixel[2] = uint8_t(colour >> 16);
    }
};

const uint8_t* glyphOf(char character)
{
    const int code = static_cast<signed char>(character);
    const bool inFont = code >= FIRST_CODE && code <= LAST_CODE;
    return font8x8[(inFont ? code : LAST_CODE) - FIRST_CODE];
}

// Draws one glyph with its top-left at (x, y), pixel by pixel clipped to the
// target; what lies outside is not written.
template <class Store>
void drawGlyph(const Surface& target, int64_t x, int64_t y, const uint8_t* glyph, uint32_t colour)
{
    const SDL_Surface* surface = target.surface;
    for (int r = 0; r < GLYPH_SIZE; ++r) {
        const int64_t row = y + r;
        if (row < 0 || row >= surface->h)
            continue;
        uint8_t* line = target.row(int(row));
        for (int c = 0; c < DRAWN_COLUMNS; ++c) {
            const int64_t column = x + c;
            if ((glyph[r] & (0x80 >> c)) == 0 || column < 0 || column >= surface->w)
                continue;
            Store::store(line + column * Store::bytesPerPixel, colour);
        }
    }
}

// Writes the text from pen position x, 8 pixels per character, and stops once
// the pen has passed the right edge. Store is null for pixel sizes the writer
// cannot draw: the pen still advances.
template <class Store>
void drawLine(const Surface& target, int64_t x, int64_t y, const char* text, uint32_t colour)
{
    const int width = target.surface->w;
    for (const char* character = text; *character != '\0'; ++character) {
        if constexpr (Store::bytesPerPixel > 0)
            drawGlyph<Store>(target, x, y, glyphOf(*character), colour);
        x += GLYPH_SIZE;
        if (x > width)
            return;
    }
}

struct NoStore {
    static constexpr int bytesPerPixel = 0;
};

void drawLineInFormat(const Surface& target, int x, int y, const char* text, uint32_t colour)
{
    switch (target.surface->format->BytesPerPixel) {
    case 1: drawLine<ByteStore>(target, x, y, text, colour); return;
    case 2: drawLine<WordStore>(target, x, y, text, colour); return;
    case 3: drawLine<LowFirstTripleStore>(target, x, y, text, colour); return;
    case 4: drawLine<DwordStore>(target, x, y, text, colour); return;
    default: drawLine<NoStore>(target, x, y, text, colour); return;
    }
}

}   // namespace

void drawText(SDL_Surface* target, int x, int y, const char* text, uint32_t colour)
{
    if (target == nullptr || target->format == nullptr || text == nullptr)
        return;
    Surface borrowed(target);
    // A target that needs a lock and is refused one must not be touched; it
    // then holds no lock to give back either.
    const bool locked = borrowed.lock();
    if (SDL_MUSTLOCK(target) && !locked)
        return;
    if (target->pixels != nullptr)
        drawLineInFormat(borrowed, x, y, text, colour);
    borrowed.unlock();
}
