#include <cstdlib>
#include "memtrack/LeakReportFile.h"
#include "memtrack/MemoryTracker.h"
#include "memtrack/TrackerLog.h"

namespace memtrack {

void trackerStart() {
    rememberStartFolder();
    clearLogIfDue();
    std::atexit(trackerExit);
}

void trackerExit() {
    exiting = true;
    writeLeakReport();
}

}  // namespace memtrack
