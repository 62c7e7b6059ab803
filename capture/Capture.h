#pragma once
#include "capture/CaptureRequest.h"

// Renders the show offline into the requested file: no window, no audio
// device, a fixed clock of 60 frames per second and fixed random seeds, so
// two captures with the same request are the same. The file appears under
// its name only when complete. Messages and progress go to standard error.
// Returns captureSucceeded, captureFailed or captureBadRequest.
int runCapture(const CaptureRequest& request);

class FrameSink;

// The show of the request (its length, start and progress; not its file)
// into any sink, which is finished at the end. Returns as runCapture does;
// failures are written to standard error.
int captureShow(const CaptureRequest& request, FrameSink& sink);
