#include "sound/XmSampleSizes.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The XM layout (little-endian): a 60-byte preamble holding the signature
// and, at offset 58, the format version; then a header whose size is counted
// from offset 60, with the pattern and instrument counts. From version 1.04
// on, the patterns follow (each a header of its own stated length, then its
// packed data), then the instruments: each a header of its own stated
// length, its sample headers, then the data of those samples. Earlier
// versions put the instruments first and all sample data at the end.
constexpr char SIGNATURE[] = "Extended Module: ";
constexpr int SIGNATURE_BYTES = sizeof(SIGNATURE) - 1;
constexpr int VERSION_OFFSET = 58;
constexpr int HEADER_OFFSET = 60;
constexpr int PATTERN_COUNT_OFFSET = 70;
constexpr int INSTRUMENT_COUNT_OFFSET = 72;
constexpr int PREAMBLE_BYTES = INSTRUMENT_COUNT_OFFSET + 2;
constexpr int VERSION_WITH_PATTERNS_FIRST = 0x0104;

// Pattern header: its length (4), packing (1), rows (2), packed data bytes (2).
constexpr int PATTERN_DATA_SIZE_OFFSET = 7;
constexpr int PATTERN_HEADER_BYTES = 9;
// Instrument header: its length (4), name (22), type (1), sample count (2),
// then, with samples, the length of each sample header (4).
constexpr int SAMPLE_COUNT_OFFSET = 27;
constexpr int SAMPLE_HEADER_SIZE_OFFSET = 29;
constexpr int INSTRUMENT_HEADER_BYTES = 33;

uint32_t littleEndian(const Uint8* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// Reads count bytes at offset; false when the stream ends first.
bool readAt(SDL_RWops* stream, uint64_t offset, Uint8* bytes, int count, uint64_t streamBytes)
{
    if (offset + uint64_t(count) > streamBytes)
        return false;
    SDL_RWseek(stream, long(offset), RW_SEEK_SET);
    return SDL_RWread(stream, bytes, 1, count) == count;
}

class Walk {
public:
    Walk(SDL_RWops* stream, uint64_t streamBytes) : stream(stream), streamBytes(streamBytes) {}

    // Moves past one pattern; false when its header is cut short.
    bool skipPattern()
    {
        Uint8 header[PATTERN_HEADER_BYTES];
        if (!readAt(stream, position, header, PATTERN_HEADER_BYTES, streamBytes))
            return false;
        position += littleEndian(header, 4) + littleEndian(header + PATTERN_DATA_SIZE_OFFSET, 2);
        return true;
    }

    // Adds the lengths of one instrument's samples to `declared` and moves
    // past the instrument (past its sample data too when dataFollows); false
    // when its headers are cut short.
    bool addInstrument(bool dataFollows)
    {
        Uint8 header[INSTRUMENT_HEADER_BYTES];
        if (!readAt(stream, position, header, INSTRUMENT_HEADER_BYTES, streamBytes))
            return false;
        const uint32_t samples = littleEndian(header + SAMPLE_COUNT_OFFSET, 2);
        const uint32_t sampleHeaderBytes = littleEndian(header + SAMPLE_HEADER_SIZE_OFFSET, 4);
        // Sample headers shorter than their length field would keep the walk
        // in place for up to 65535 samples: such headers are the library's.
        if (samples > 0 && sampleHeaderBytes < 4)
            return false;
        position += littleEndian(header, 4);
        uint64_t instrumentData = 0;
        for (uint32_t sample = 0; sample < samples; ++sample) {
            Uint8 length[4];
            if (!readAt(stream, position, length, 4, streamBytes))
                return false;
            instrumentData += littleEndian(length, 4);
            position += sampleHeaderBytes;
        }
        declared += instrumentData;
        if (dataFollows)
            position += instrumentData;
        return true;
    }

    uint64_t position = 0;
    uint64_t declared = 0;   // sample bytes declared so far

private:
    SDL_RWops* stream;
    uint64_t streamBytes;
};

std::string tooLong(uint64_t declared, uint64_t streamBytes)
{
    char text[160];
    snprintf(text, sizeof text, "its samples claim %llu bytes, but the whole module has %llu",
             static_cast<unsigned long long>(declared), static_cast<unsigned long long>(streamBytes));
    return text;
}

std::string walkFault(SDL_RWops* stream, uint64_t streamBytes)
{
    Uint8 preamble[PREAMBLE_BYTES];
    if (!readAt(stream, 0, preamble, PREAMBLE_BYTES, streamBytes) ||
        memcmp(preamble, SIGNATURE, SIGNATURE_BYTES) != 0)
        return {};
    const bool patternsFirst = littleEndian(preamble + VERSION_OFFSET, 2) >= VERSION_WITH_PATTERNS_FIRST;
    const uint32_t patterns = littleEndian(preamble + PATTERN_COUNT_OFFSET, 2);
    const uint32_t instruments = littleEndian(preamble + INSTRUMENT_COUNT_OFFSET, 2);
    Walk walk(stream, streamBytes);
    walk.position = HEADER_OFFSET + uint64_t(littleEndian(preamble + HEADER_OFFSET, 4));
    for (uint32_t pattern = 0; patternsFirst && pattern < patterns; ++pattern)
        if (!walk.skipPattern())
            return {};
    for (uint32_t instrument = 0; instrument < instruments; ++instrument) {
        const bool read = walk.addInstrument(patternsFirst);
        if (walk.declared > streamBytes)
            return tooLong(walk.declared, streamBytes);
        if (!read)
            return {};
    }
    return {};
}

}  // namespace

std::string xmSampleSizeFault(SDL_RWops* stream)
{
    const long end = SDL_RWseek(stream, 0, RW_SEEK_END);
    const std::string fault = end > 0 ? walkFault(stream, uint64_t(end)) : std::string();
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    return fault;
}
