/*
 * Logs the fields of one unit and counts how many bytes of its caller area are still untouched.
 */
#include "memtrack/AddressText.h"
#include "memtrack/BlockWords.h"
#include "memtrack/MemoryTracker.h"
#include "memtrack/TrackerLog.h"
#include "memtrack/TrackerText.h"

namespace memtrack {

void logUnit(const AllocationUnit* unit, const char* prefix)
{
    trackerLog("%sAddress (reported): %s", prefix, AddressText(unit->reportedAddress, 10).c_str());
    trackerLog("%sAddress (actual)  : %s", prefix, AddressText(unit->actualAddress, 10).c_str());
    trackerLog("%sSize (reported)   : 0x%08X (%s)", prefix, unit->reportedSize, formatSize(unit->reportedSize));
    trackerLog("%sSize (actual)     : 0x%08X (%s)", prefix, unit->actualSize, formatSize(unit->actualSize));
    // Unlike formatOwner, this prints the stored owner file as copied, not its base name, and the
    // line number without padding.
    trackerLog("%sOwner             : %s(%u)::%s", prefix, unit->ownerFile, unit->ownerLine, unit->ownerFunction);
    trackerLog("%sAllocation type   : %s", prefix, allocationTypeName(unit->allocationType));
}

uint32_t countUnusedBytes(const AllocationUnit* unit)
{
    uint32_t unusedWords = 0;
    // Example: a reportedSize of 5 gives (5+3)/4 = 2 words, so up to 8 bytes can be counted. The
    // second word covers three bytes past the area, so the result can exceed reportedSize.
    const uint32_t words = (unit->reportedSize + 3) / 4;   // the last may reach into the postfix guard
    for (uint32_t i = 0; i < words; ++i) {
        if (readWord(unit->reportedAddress, i) == unusedPattern)
            ++unusedWords;
    }
    return unusedWords * 4;
}

}   // namespace memtrack
