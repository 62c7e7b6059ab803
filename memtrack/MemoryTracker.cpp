/*
 * Holds the tracker's table of allocation records and the two calls that change it.
 * trackAllocation takes a spare record and mallocs the caller's size plus a guard on each side. It
 * writes the guards, fills the caller's area, links the record at the head of its bucket and adds
 * to the totals. trackRelease finds the record by caller address, refills and frees the block,
 * unlinks the record, subtracts the totals and returns the record to the spare list. Once exiting
 * is set, each release rewrites the leak report.
 */
#include "memtrack/MemoryTracker.h"
#include "memtrack/AddressText.h"
#include "memtrack/BlockWords.h"
#include "memtrack/TrackerLog.h"
#include "memtrack/TrackerText.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace memtrack {

// All state is constant-initialised, so the delete operators may consult it
// at any point of static initialisation or teardown.
AllocationUnit* unitTable[bucketCount];
size_t reportedTotal;
size_t actualTotal;
unsigned unitCount;
const char* nextOwnerFile = "??";
unsigned nextOwnerLine;
const char* nextOwnerFunction = "??";
bool exiting;

int bucketOf(const void* reportedAddress)
{
    // Bits 4 to 15 of the address choose one of the 4096 buckets: 0x12345670 >> 4 is 0x1234567,
    // and & 0xFFF leaves 0x567.
    return static_cast<int>((reinterpret_cast<uintptr_t>(reportedAddress) >> 4) & 0xFFF);
}

AllocationUnit* findUnit(const void* reportedAddress)
{
    for (AllocationUnit* unit = unitTable[bucketOf(reportedAddress)]; unit; unit = unit->next) {
        if (unit->reportedAddress == reportedAddress)
            return unit;
    }
    return nullptr;
}

void linkUnit(AllocationUnit* unit)
{
    AllocationUnit*& head = unitTable[bucketOf(unit->reportedAddress)];
    unit->prev = nullptr;
    unit->next = head;
    if (head)
        head->prev = unit;
    head = unit;
}

void unlinkUnit(AllocationUnit* unit)
{
    AllocationUnit*& head = unitTable[bucketOf(unit->reportedAddress)];
    if (head == unit) {
        head = unit->next;
        if (head)
            head->prev = nullptr;
    } else {
        // A unit behind the head always has a non-null prev, because linkUnit inserts only at the
        // head and points the old head's prev at the newcomer.
        unit->prev->next = unit->next;
        if (unit->next)
            unit->next->prev = unit->prev;
    }
}

void clearOwner()
{
    nextOwnerFile = "??";
    nextOwnerLine = 0;
    nextOwnerFunction = "??";
}

static void copyOwnerText(char (&destination)[ownerTextSize], const char* source)
{
    // snprintf cuts longer text to the field and always terminates it. The record keeps its own
    // copy rather than the caller's pointer.
    std::snprintf(destination, sizeof destination, "%s", source ? source : "??");
}

AllocationUnit* trackAllocation(uint32_t reportedSize, const char* ownerFile, unsigned ownerLine,
                                const char* ownerFunction, uint32_t allocationType)
{
    // Refuses any size for which adding the two guards would wrap uint32_t.
    if (reportedSize > UINT32_MAX - 2 * guardBytes)
        return nullptr;
    const uint32_t actualSize = reportedSize + 2 * guardBytes;
    AllocationUnit* unit = takeSpareUnit();
    if (!unit)
        return nullptr;
    void* block = std::malloc(actualSize);
    if (!block) {
        // Giving the record back leaves the spare list, table and totals as they were before the
        // call.
        returnSpareUnit(unit);
        return nullptr;
    }

    unit->actualSize = actualSize;
    unit->reportedSize = reportedSize;
    unit->actualAddress = block;
    unit->reportedAddress = static_cast<unsigned char*>(block) + guardBytes;
    copyOwnerText(unit->ownerFile, ownerFile);
    copyOwnerText(unit->ownerFunction, ownerFunction);
    unit->ownerLine = ownerLine;
    unit->allocationType = allocationType;
    writeGuards(unit);
    fillPattern(unit->reportedAddress, reportedSize, unusedPattern);

    linkUnit(unit);
    reportedTotal += unit->reportedSize;
    actualTotal += unit->actualSize;
    ++unitCount;
    return unit;
}

void trackRelease(const char* ownerFile, unsigned ownerLine, const char* ownerFunction, uint32_t allocationType,
                  void* reportedAddress)
{
    if (logEveryRelease) {
        trackerLog("%-40s %8s(%s)", formatOwner(ownerFile, ownerLine, ownerFunction),
                   allocationTypeName(allocationType), AddressText(reportedAddress, 10).c_str());
    }

    AllocationUnit* unit = findUnit(reportedAddress);
    if (!unit) {
        trackerLog("Request to deallocate RAM that was never allocated");
        clearOwner();
        return;
    }

    // Order matters here: unlinkUnit finds the bucket from reportedAddress, and the totals read
    // the sizes, while returnSpareUnit zeroes the whole record. The record must be returned last.
    fillUnit(unit, releasedPattern, 0);
    std::free(unit->actualAddress);
    unlinkUnit(unit);
    reportedTotal -= unit->reportedSize;
    actualTotal -= unit->actualSize;
    --unitCount;
    returnSpareUnit(unit);
    clearOwner();

    if (validateOnRelease)
        validateAllUnits();
    // exiting is set by trackerExit, so every release made during teardown writes the report
    // again.
    if (exiting)
        writeLeakReport();
}

}   // namespace memtrack
