/*
 * Remembers the report folder and registers trackerExit with atexit; trackerExit then writes the
 * final leak report.
 */
#include "memtrack/LeakReportFile.h"
#include "memtrack/MemoryTracker.h"
#include <cstdlib>

namespace memtrack {

void trackerStart()
{
    rememberStartFolder();
    std::atexit(trackerExit);
}

void trackerExit()
{
    exiting = true;
    writeLeakReport();
}

}   // namespace memtrack
