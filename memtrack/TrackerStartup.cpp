#include "memtrack/MemoryTracker.h"

// Starts the tracker during static initialisation, for programs that have no
// start-up step of their own (tests and tools). Its place among the other
// static objects follows link order, which the language leaves open; the
// demo starts the tracker from main instead (program/StartUp.h), after all
// of them.
namespace {

struct TrackerStartup {
    TrackerStartup() { memtrack::trackerStart(); }
};

const TrackerStartup startup;

}   // namespace
