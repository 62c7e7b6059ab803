/*
 * Checks the guard words on both sides of every tracked block, and checks that walking the table
 * finds exactly unitCount records. Each problem found is logged.
 */
#include "memtrack/BlockWords.h"
#include "memtrack/MemoryTracker.h"
#include "memtrack/TrackerLog.h"

namespace memtrack {

bool validateUnit(const AllocationUnit* unit)
{
    const unsigned char* block = static_cast<const unsigned char*>(unit->actualAddress);
    const unsigned char* postfix = block + unit->actualSize - guardBytes;
    bool intact = true;
    // Each damaged word logs the whole unit again, so an overrun across several words gives
    // several entries, while validateAllUnits still counts that unit once.
    for (uint32_t i = 0; i < guardWords; ++i) {
        if (readWord(block, i) != prefixPattern) {
            trackerLog("A memory allocation unit was corrupt because of an underrun:");
            logUnit(unit, "  ");
            intact = false;
        }
        if (readWord(postfix, i) != postfixPattern) {
            trackerLog("A memory allocation unit was corrupt because of an overrun:");
            logUnit(unit, "  ");
            intact = false;
        }
    }
    return intact;
}

bool validateAllUnits()
{
    unsigned visited = 0;
    int problems = 0;
    for (AllocationUnit* head : unitTable) {
        for (const AllocationUnit* unit = head; unit; unit = unit->next) {
            ++visited;
            if (!validateUnit(unit))
                ++problems;
        }
    }
    // A count that differs from unitCount means the bucket chains and the counter disagree; this
    // adds one problem.
    if (visited != unitCount) {
        trackerLog("Memory tracking hash table corrupt!");
        ++problems;
    }
    if (problems) {
        trackerLog("While validting all allocation units, %d allocation unit(s) were found to have problems", problems);
    }
    // Returns true when damage was found, the opposite sense of validateUnit.
    return problems != 0;
}

}   // namespace memtrack
