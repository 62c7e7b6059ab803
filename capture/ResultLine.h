#pragma once
#include <string>

// The capture's result ("Captured ..." or "Cannot capture to ..."), which
// must be the last line the process writes, after every diagnostic of the
// show's teardown. Written at once, unless the process asked to hold it
// until exit: the program's static objects say goodbye on standard error
// after main returns (the display object's line), and the held result is
// written after them.
void writeResultLine(const std::string& line);

// From now on, result lines are kept and written at the very end of exit().
void holdResultLineUntilExit();
