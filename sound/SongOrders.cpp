#include "sound/SongOrders.h"

#include <SDL.h>
#include <mikmod.h>

#include <cstring>

#include "resources/ArchivePath.h"

namespace {

// The XM header: a 17-byte signature, then at fixed offsets the song length
// (in orders) and the pattern count, and the 256-entry order table.
constexpr char XM_SIGNATURE[] = "Extended Module: ";
constexpr int SIGNATURE_BYTES = sizeof(XM_SIGNATURE) - 1;
constexpr int SONG_LENGTH_OFFSET = 64;
constexpr int PATTERN_COUNT_OFFSET = 70;
constexpr int ORDER_TABLE_OFFSET = 80;
constexpr int ORDER_TABLE_ENTRIES = 256;
constexpr int HEADER_BYTES = ORDER_TABLE_OFFSET + ORDER_TABLE_ENTRIES;

const char* const NO_ORDERS = "the song has no orders";

int littleEndian16(const Uint8* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

std::string missingPattern(int order, int pattern, int patterns)
{
    char text[128];
    snprintf(text, sizeof text, "order %d names pattern %d, but the module has %d patterns", order, pattern, patterns);
    return text;
}

// Reads the header from the stream's start and leaves the stream there; the
// bytes read, or 0 when they do not start an XM header.
int readXmHeader(SDL_RWops* stream, Uint8 (&header)[HEADER_BYTES])
{
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    const int got = SDL_RWread(stream, header, 1, HEADER_BYTES);
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    if (got < ORDER_TABLE_OFFSET || memcmp(header, XM_SIGNATURE, SIGNATURE_BYTES) != 0)
        return 0;
    return got;
}

}   // namespace

std::string xmOrderFault(SDL_RWops* stream)
{
    Uint8 header[HEADER_BYTES];
    const int got = readXmHeader(stream, header);
    if (got == 0)
        return {};

    const int songLength = littleEndian16(header + SONG_LENGTH_OFFSET);
    const int patterns = littleEndian16(header + PATTERN_COUNT_OFFSET);
    if (songLength == 0)
        return NO_ORDERS;
    const int orders = SDL_min(SDL_min(songLength, ORDER_TABLE_ENTRIES), got - ORDER_TABLE_OFFSET);
    for (int order = 0; order < orders; ++order) {
        const int pattern = header[ORDER_TABLE_OFFSET + order];
        if (pattern >= patterns)
            return missingPattern(order, pattern, patterns);
    }
    return {};
}

int songLengthOf(const char* path)
{
    SDL_RWops* stream = openStreamHead(path, HEADER_BYTES);
    if (!stream)
        return -1;
    Uint8 header[HEADER_BYTES];
    const int got = readXmHeader(stream, header);
    SDL_RWclose(stream);
    return got == 0 ? -1 : SDL_min(littleEndian16(header + SONG_LENGTH_OFFSET), ORDER_TABLE_ENTRIES);
}

std::string songFault(const MODULE& module)
{
    if (module.numpos == 0 || module.positions == nullptr)
        return NO_ORDERS;
    return {};
}
