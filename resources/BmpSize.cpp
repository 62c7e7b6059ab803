#include "resources/BmpSize.h"

#include <SDL.h>

#include "resources/PictureBudget.h"

namespace {

// File header (14 bytes), then the info header whose first field is its own
// size: 12 for the OS/2 form with 16-bit fields, more for the Windows forms.
constexpr int FILE_HEADER_BYTES = 14;
constexpr int PEEK_BYTES = FILE_HEADER_BYTES + 16;
constexpr Uint32 OS2_INFO_BYTES = 12;

Uint32 littleEndian(const Uint8* bytes, int count)
{
    Uint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

int decodedBytesPerPixel(Uint32 bitsPerPixel)
{
    if (bitsPerPixel <= 8)
        return 1;
    if (bitsPerPixel >= 32)
        return 4;
    return int((bitsPerPixel + 7) / 8);
}

}   // namespace

size_t bmpPictureBytes(SDL_RWops* stream)
{
    if (stream == nullptr)
        return 0;
    const int start = SDL_RWtell(stream);
    Uint8 header[PEEK_BYTES];
    const int got = SDL_RWread(stream, header, 1, PEEK_BYTES);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    if (got < FILE_HEADER_BYTES + int(OS2_INFO_BYTES) || header[0] != 'B' || header[1] != 'M')
        return 0;

    const Uint8* info = header + FILE_HEADER_BYTES;
    long long width, height;
    Uint32 bits;
    if (littleEndian(info, 4) == OS2_INFO_BYTES) {
        width = littleEndian(info + 4, 2);
        height = littleEndian(info + 6, 2);
        bits = littleEndian(info + 10, 2);
    } else if (got == PEEK_BYTES) {
        width = Sint32(littleEndian(info + 4, 4));
        height = Sint32(littleEndian(info + 8, 4));   // negative: stored top row first
        bits = littleEndian(info + 14, 2);
    } else {
        return 0;   // the Windows form is longer: SDL stops at the header
    }
    if (width < 0)
        width = -width;
    if (height < 0)
        height = -height;
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return pictureBytes(0x7FFFFFFF, 0x7FFFFFFF, 4);
    return pictureBytes(long(width), long(height), decodedBytesPerPixel(bits));
}
