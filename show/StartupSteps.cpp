/*
 * Keeps one listener pointer; each finished-step mark calls it if set, otherwise nothing happens.
 */
#include "show/StartupSteps.h"

namespace {
StartupListener listening = nullptr;
}

void setStartupListener(StartupListener listener)
{
    listening = listener;
}

void startupStepDone(const char* finishedStep)
{
    if (listening != nullptr)
        listening(finishedStep);
}
