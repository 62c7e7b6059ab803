#pragma once
#include "memtrack/AllocationUnit.h"
#include "memtrack/TrackerLog.h"
#include <cstddef>
#include <cstdint>

// A debugging aid that keeps a guarded record of tracked heap blocks, logs
// releases and guard damage to "memory.log" and writes "memleaks.log" at
// exit. The tracker is single-threaded by design: it takes no lock, and only
// the main thread (start-up, the entry point, process exit) may change it.
// Text results live in static buffers, valid until the same call repeats.
namespace memtrack {

// Settings, fixed at build time.
constexpr bool randomFill = true;          // released blocks get a random pattern
constexpr bool validateOnRelease = true;   // every release validates all units
constexpr bool logEveryRelease = true;     // every release logs its owner line
constexpr bool fillOnRelease = true;       // released caller areas are filled
// clearLogAtStart, the one setting that changes, belongs to the log (TrackerLog.h).

constexpr int bucketCount = 4096;

// Units live in bucket (reportedAddress >> 4) & 0xFFF, each bucket a doubly
// linked list from its head.
extern AllocationUnit* unitTable[bucketCount];
extern size_t reportedTotal;   // bytes of all caller areas
extern size_t actualTotal;     // bytes of all whole blocks
extern unsigned unitCount;     // tracked blocks

// Zeroed records ready for reuse, linked through next, and the heap blocks
// (an array of spareBlockCount pointers) that hold every record.
extern AllocationUnit* spareUnits;
extern AllocationUnit** spareBlocks;
extern unsigned spareBlockCount;

// The owner handed to the next tracker call; "??", 0, "??" when none is given.
extern const char* nextOwnerFile;
extern unsigned nextOwnerLine;
extern const char* nextOwnerFunction;

extern bool exiting;   // set by trackerExit

int bucketOf(const void* reportedAddress);
AllocationUnit* findUnit(const void* reportedAddress);
void linkUnit(AllocationUnit* unit);     // at the head of its bucket
void unlinkUnit(AllocationUnit* unit);   // totals and unitCount untouched
void clearOwner();

// Records a new guarded block of reportedSize bytes for the given owner:
// the caller's area is filled with unusedPattern. Nothing in the demo records
// allocations; this is the one way units come to exist. Returns null when the
// block or a record cannot be had (or the size leaves no room for guards).
AllocationUnit* trackAllocation(uint32_t reportedSize, const char* ownerFile, unsigned ownerLine,
                                const char* ownerFunction, uint32_t allocationType);

// Logs, fills, frees and forgets the block whose caller address is given;
// an unknown address is logged and left alone.
void trackRelease(const char* ownerFile, unsigned ownerLine, const char* ownerFunction, uint32_t allocationType,
                  void* reportedAddress);

// Spare records: taken for new units, returned zeroed on release, and all
// blocks freed once no unit is left.
AllocationUnit* takeSpareUnit();
void returnSpareUnit(AllocationUnit* unit);
void releaseSpareBlocks();

// Fills the caller's area from byte keep on with pattern (a random one while
// randomFill is on) and rewrites both guards. keep at or beyond the area's
// size fills nothing.
void fillUnit(AllocationUnit* unit, uint32_t pattern, uint32_t keep);

// True when both guards of the unit are intact; every damaged word is logged.
bool validateUnit(const AllocationUnit* unit);
// True when any unit, or the table itself, was found damaged.
bool validateAllUnits();

// Six lines describing the unit, each starting with prefix.
void logUnit(const AllocationUnit* unit, const char* prefix);
// Bytes of the caller's area still holding unusedPattern, by whole words.
uint32_t countUnusedBytes(const AllocationUnit* unit);

// Rewrites "memleaks.log" with the date and every unit still tracked, in the
// folder LeakReportFile.h chooses.
void writeLeakReport();

// Remembers the start folder for the leak report and arranges for
// trackerExit at process exit. The old "memory.log" stays until the program
// knows it will run the show (clearLogIfDue).
void trackerStart();
// Marks the process as exiting and writes the leak report.
void trackerExit();

}   // namespace memtrack
