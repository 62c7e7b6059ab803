/*
 * Pools AllocationUnit records in calloc'd blocks of 256. Each block is kept in spareBlocks so
 * that all of them can be freed together. Free records form a singly linked list through next.
 * takeSpareUnit pops from it, returnSpareUnit zeroes a record and pushes it back, and
 * releaseSpareBlocks frees every block and empties the list.
 */
#include "memtrack/MemoryTracker.h"
#include <cstdlib>
#include <cstring>

namespace memtrack {

AllocationUnit* spareUnits;
AllocationUnit** spareBlocks;
unsigned spareBlockCount;

// Records per heap block of spare units.
constexpr unsigned unitsPerSpareBlock = 256;

// Adds one heap block of zeroed records to the spare list; false when the
// heap refuses.
static bool refillSpareUnits()
{
    auto* block = static_cast<AllocationUnit*>(std::calloc(unitsPerSpareBlock, sizeof(AllocationUnit)));
    if (!block)
        return false;
    // The pointer array grows by one entry per refill. If realloc fails, the old array stays valid
    // and the new block is freed, so nothing leaks.
    auto* blocks =
        static_cast<AllocationUnit**>(std::realloc(spareBlocks, (spareBlockCount + 1) * sizeof(AllocationUnit*)));
    if (!blocks) {
        std::free(block);
        return false;
    }
    spareBlocks = blocks;
    spareBlocks[spareBlockCount++] = block;
    // Records are pushed in index order, so record 255 of a new block is the first one taken.
    for (unsigned i = 0; i < unitsPerSpareBlock; ++i) {
        block[i].next = spareUnits;
        spareUnits = &block[i];
    }
    return true;
}

AllocationUnit* takeSpareUnit()
{
    if (!spareUnits && !refillSpareUnits())
        return nullptr;
    AllocationUnit* unit = spareUnits;
    spareUnits = unit->next;
    unit->next = nullptr;
    return unit;
}

void returnSpareUnit(AllocationUnit* unit)
{
    std::memset(unit, 0, sizeof *unit);
    unit->next = spareUnits;
    spareUnits = unit;
}

void releaseSpareBlocks()
{
    if (!spareBlocks)
        return;
    for (unsigned i = 0; i < spareBlockCount; ++i)
        std::free(spareBlocks[i]);
    std::free(spareBlocks);
    spareBlocks = nullptr;
    spareBlockCount = 0;
    spareUnits = nullptr;
}

}   // namespace memtrack
