#include "memtrack/MemoryTracker.h"

// Starts the tracker during static initialisation. Initialisation follows
// link order, so the executable links this object last: every other static
// object then exists before trackerStart registers trackerExit with atexit,
// and the leak report is written after main returns but before any of them
// is destroyed.
namespace {

struct TrackerStartup {
    TrackerStartup() { memtrack::trackerStart(); }
};

const TrackerStartup startup;

}  // namespace
