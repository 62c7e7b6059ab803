#include "sound/StreamReader.h"

#include <SDL.h>

#include <climits>

namespace {

StreamReader& readerOf(MREADER* reader)
{
    return *reinterpret_cast<StreamReader*>(reader);
}

// Bytes read ahead that Get has not yet handed out.
int unread(const StreamReader& reader)
{
    return reader.aheadCount - reader.aheadUsed;
}

// The stream put back where the library believes it is, the read-ahead
// dropped.
void dropReadAhead(StreamReader& reader)
{
    if (unread(reader) > 0)
        SDL_RWseek(reader.stream, -unread(reader), RW_SEEK_CUR);
    reader.aheadCount = reader.aheadUsed = 0;
}

// Answers like fseek: 0 on success, -1 on failure. Origin 0 is the start,
// 1 the current position, 2 the end. libmikmod 3.3 treats any other answer
// as a failed seek and refuses the module.
int seekStream(MREADER* reader, long offset, int origin)
{
    if (offset < INT_MIN || offset > INT_MAX)
        return -1;   // beyond what an SDL 1.2 stream can address
    StreamReader& r = readerOf(reader);
    dropReadAhead(r);
    return SDL_RWseek(r.stream, static_cast<int>(offset), origin) < 0 ? -1 : 0;
}

long tellStream(MREADER* reader)
{
    StreamReader& r = readerOf(reader);
    return SDL_RWseek(r.stream, 0, RW_SEEK_CUR) - unread(r);
}

// True only when all size bytes arrived.
BOOL readStream(MREADER* reader, void* buffer, size_t size)
{
    if (size > INT_MAX)
        return 0;   // more than one SDL 1.2 read can deliver
    StreamReader& r = readerOf(reader);
    const size_t fromAhead = SDL_min(size, static_cast<size_t>(unread(r)));
    SDL_memcpy(buffer, r.ahead + r.aheadUsed, fromAhead);
    r.aheadUsed += static_cast<int>(fromAhead);
    if (fromAhead == size)
        return 1;
    const int rest = static_cast<int>(size - fromAhead);
    const int delivered = SDL_RWread(r.stream, static_cast<unsigned char*>(buffer) + fromAhead, 1, rest);
    return delivered == rest;
}

// The next byte as 0..255, or -1 when the stream has none to give.
int getStreamByte(MREADER* reader)
{
    StreamReader& r = readerOf(reader);
    if (unread(r) == 0) {
        const int got = SDL_RWread(r.stream, r.ahead, 1, static_cast<int>(sizeof r.ahead));
        r.aheadCount = got > 0 ? got : 0;
        r.aheadUsed = 0;
        if (r.aheadCount == 0)
            return -1;
    }
    return r.ahead[r.aheadUsed++];
}

BOOL streamAtEnd(MREADER* reader)
{
    if (getStreamByte(reader) == -1)
        return 1;
    --readerOf(reader).aheadUsed;   // the byte peeked stays to be read
    return 0;
}

}   // namespace

StreamReader::StreamReader(SDL_RWops* stream)
    : reader{seekStream, tellStream, readStream, getStreamByte, streamAtEnd, 0, 0}, stream(stream)
{
}
