/*
 * Writes the leak report. It opens the file that openLeakReport chooses and writes a dated banner.
 * Then it writes either a count of leaked units followed by one row per unit still in unitTable,
 * or a "No memory leaks" line, after which the spare record blocks are freed. Rows are walked
 * bucket by bucket and head to tail, so their order follows bucketOf, not the order of allocation.
 * Nothing is written when no file can be opened.
 */
#include "memtrack/AddressText.h"
#include "memtrack/LeakReportFile.h"
#include "memtrack/MemoryTracker.h"
#include "memtrack/TrackerText.h"
#include <cstdio>
#include <ctime>

namespace memtrack {

static void writeFraming(FILE* file)
{
    const char* dashes = " --------------------------------------------------------------------------------------------"
                         "----------------- \r\n";
    // If localtime fails, local stays zero-filled, so the banner reads 01/00/1900 00:00:00
    // (tm_mon+1 = 1, tm_mday = 0, tm_year+1900 = 1900).
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (const std::tm* converted = std::localtime(&now))
        local = *converted;   // main thread only
    std::fputs(dashes, file);
    std::fprintf(file,
                 "|                                Memory leak report for:  %02d/%02d/%04d %02d:%02d:%02d              "
                 "                    |\r\n",
                 local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
    std::fputs(dashes, file);
    std::fputs("\r\n\r\n", file);
}

static void writeUnitRow(FILE* file, const AllocationUnit* unit)
{
    // Both sizes and the unused count print as eight hex digits. The unused column comes from
    // countUnusedBytes, which counts whole words, so it is always a multiple of four.
    std::fprintf(file, "%s 0x%08X %s 0x%08X 0x%08X %-8s    %c       %c    %s\r\n",
                 AddressText(unit->reportedAddress, 10).c_str(), unit->reportedSize,
                 AddressText(unit->actualAddress, 10).c_str(), unit->actualSize, countUnusedBytes(unit),
                 allocationTypeName(unit->allocationType), unit->breakOnDealloc ? 'Y' : 'N',
                 unit->breakOnRealloc ? 'Y' : 'N', formatOwner(unit->ownerFile, unit->ownerLine, unit->ownerFunction));
}

static void writeLeakTable(FILE* file)
{
    std::fputs("   Addr       Size       Addr       Size                        BreakOn BreakOn              \r\n",
               file);
    std::fputs(" Reported   Reported    Actual     Actual     Unused    Method  Dealloc Realloc Allocated by \r\n",
               file);
    std::fputs("---------- ---------- ---------- ---------- ---------- -------- ------- ------- "
               "--------------------------------------------------- \r\n",
               file);
    for (const AllocationUnit* head : unitTable) {
        for (const AllocationUnit* unit = head; unit; unit = unit->next)
            writeUnitRow(file, unit);
    }
}

void writeLeakReport()
{
    FILE* file = openLeakReport();
    if (!file)
        return;
    writeFraming(file);
    if (unitCount) {
        std::fprintf(file, "%u memory leak%s found:\r\n", unitCount, unitCount == 1 ? "" : "s");
    } else {
        std::fputs("No memory leaks\r\n", file);
        // Spare blocks are freed only here, when unitCount is zero, so no tracked unit can still
        // live inside a freed block.
        releaseSpareBlocks();
    }
    std::fputs("\r\n", file);
    if (unitCount)
        writeLeakTable(file);
    std::fclose(file);
}

}   // namespace memtrack
