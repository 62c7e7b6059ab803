#pragma once
#include "memtrack/AllocationUnit.h"
#include <cstdint>
#include <cstring>

// Word access inside a tracked block. A caller's area may have any size, so
// the postfix guard need not be 4-byte aligned: words are copied bytewise.
namespace memtrack {

inline uint32_t readWord(const void* block, uint32_t wordIndex)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const unsigned char*>(block) + wordIndex * 4, 4);
    return word;
}

inline void writeWord(void* block, uint32_t wordIndex, uint32_t word)
{
    std::memcpy(static_cast<unsigned char*>(block) + wordIndex * 4, &word, 4);
}

// Fills byteCount bytes with whole words of pattern, then the 0 to 3 bytes
// left with the pattern's bytes in little-endian order.
inline void fillPattern(void* area, uint32_t byteCount, uint32_t pattern)
{
    const uint32_t words = byteCount / 4;
    for (uint32_t i = 0; i < words; ++i)
        writeWord(area, i, pattern);
    unsigned char* tail = static_cast<unsigned char*>(area) + words * 4;
    for (uint32_t i = 0; i < byteCount % 4; ++i)
        tail[i] = static_cast<unsigned char>(pattern >> (8 * i));
}

inline void writeGuards(const AllocationUnit* unit)
{
    unsigned char* block = static_cast<unsigned char*>(unit->actualAddress);
    unsigned char* postfix = block + unit->actualSize - guardBytes;
    for (uint32_t i = 0; i < guardWords; ++i) {
        writeWord(block, i, prefixPattern);
        writeWord(postfix, i, postfixPattern);
    }
}

}   // namespace memtrack
