#pragma once
#include "program/CommandLine.h"

// The show on the display the options ask for, with its music, from the
// display opening to Escape, the close button or a signal. The start-up's
// steps are marked as they finish (show/StartupSteps.h), the last one when
// the first frame is shown. Returns the exit status.
int showFromOptions(const Options& options);
