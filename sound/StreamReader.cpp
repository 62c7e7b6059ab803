#include "sound/StreamReader.h"

#include <SDL.h>

#include <climits>

namespace {

SDL_RWops* streamOf(MREADER* reader)
{
    return reinterpret_cast<StreamReader*>(reader)->stream;
}

// Answers like fseek: 0 on success, -1 on failure. Origin 0 is the start,
// 1 the current position, 2 the end. libmikmod 3.3 treats any other answer
// as a failed seek and refuses the module.
int seekStream(MREADER* reader, long offset, int origin)
{
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;   // beyond what an SDL 1.2 stream can address
    return SDL_RWseek(streamOf(reader), static_cast<int>(offset), origin) < 0 ? -1 : 0;
}

long tellStream(MREADER* reader)
{
    return SDL_RWseek(streamOf(reader), 0, RW_SEEK_CUR);
}

// True only when all size bytes arrived.
BOOL readStream(MREADER* reader, void* buffer, size_t size)
{
    if (size > INT_MAX)
        return 0;   // more than one SDL 1.2 read can deliver
    const int delivered = SDL_RWread(streamOf(reader), buffer, 1, static_cast<int>(size));
    return delivered >= 0 && static_cast<size_t>(delivered) == size;
}

// The next byte as 0..255, or -1 when the stream has none to give.
int getStreamByte(MREADER* reader)
{
    Uint8 byte = 0;
    if (SDL_RWread(streamOf(reader), &byte, 1, 1) != 1)
        return -1;
    return byte;
}

BOOL streamAtEnd(MREADER* reader)
{
    if (getStreamByte(reader) == -1)
        return 1;
    SDL_RWseek(streamOf(reader), -1, RW_SEEK_CUR);
    return 0;
}

} // namespace

StreamReader::StreamReader(SDL_RWops* stream)
    : reader{seekStream, tellStream, readStream, getStreamByte, streamAtEnd, 0, 0},
      stream(stream)
{
}
