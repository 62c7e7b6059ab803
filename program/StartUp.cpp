/*
 * Starts the memory tracker as main's first step.
 */
#include "program/StartUp.h"

#include "memtrack/MemoryTracker.h"

void startUp()
{
    memtrack::trackerStart();
}
