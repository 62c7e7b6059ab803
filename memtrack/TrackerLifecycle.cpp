#include <cstdlib>
#include "memtrack/MemoryTracker.h"
#include "memtrack/TrackerLog.h"

namespace memtrack {

void trackerStart() {
    clearLogIfDue();
    std::atexit(trackerExit);
}

void trackerExit() {
    exiting = true;
    writeLeakReport();
}

}  // namespace memtrack
