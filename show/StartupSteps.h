#pragma once

// Marks along the show's start-up, from the display opening to the first
// frame shown, for whoever times it (the start-up benchmark). Each mark
// names the step that has just finished. Nothing listens unless a listener
// is set; a mark then costs one test.
using StartupListener = void (*)(const char* finishedStep);

// nullptr: no listener.
void setStartupListener(StartupListener listener);

void startupStepDone(const char* finishedStep);
