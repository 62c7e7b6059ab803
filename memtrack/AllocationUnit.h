#pragma once
#include <cstdint>

namespace memtrack {

// Guard and fill patterns, as 32-bit words.
constexpr uint32_t prefixPattern = 0xBAADF00D;     // first guardWords words of a block
constexpr uint32_t postfixPattern = 0xDEADC0DE;    // last guardWords words of a block
constexpr uint32_t unusedPattern = 0xFEEDFACE;     // caller-area words never written
constexpr uint32_t releasedPattern = 0xDEADBEEF;   // fill of a released block

// Each guard is 1024 words (4096 bytes), before and after the caller's area.
constexpr uint32_t guardWords = 1024;
constexpr uint32_t guardBytes = guardWords * 4;

// Owner texts are kept in 40 characters including the NUL.
constexpr int ownerTextSize = 40;

enum AllocationType : uint32_t {
    typeUnknown,
    typeNew,
    typeNewArray,
    typeMalloc,
    typeCalloc,
    typeRealloc,
    typeDelete,
    typeDeleteArray,
    typeFree
};

// The log name of an allocation type; an index outside the table reads as
// "Unknown" rather than past its end.
const char* allocationTypeName(uint32_t allocationType);

// The record of one tracked block. The whole block (actualAddress,
// actualSize) is the prefix guard, the caller's area (reportedAddress,
// reportedSize) and the postfix guard, in that order.
struct AllocationUnit {
    uint32_t actualSize;
    uint32_t reportedSize;
    void* actualAddress;
    void* reportedAddress;   // the lookup key
    char ownerFile[ownerTextSize];
    char ownerFunction[ownerTextSize];
    uint32_t ownerLine;
    uint32_t allocationType;
    bool breakOnDealloc;
    bool breakOnRealloc;
    AllocationUnit* next;   // bucket list, or the spare list
    AllocationUnit* prev;   // bucket list only
};

}   // namespace memtrack
