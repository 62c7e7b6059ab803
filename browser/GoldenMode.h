#pragma once

// The page's golden mode: the show drawn offline on the capture's clock and
// seed, no audio device, as fast as the browser's timers let it, with its
// checksum lines (capture/GoldenLines.h) on standard output, which the page
// writes into <pre id="golden">: the frame lines, "audio 0x...", "done".
// Timers, not animation frames, move it on: a browser reading the page
// under a virtual time budget runs no animation frames at all.
// Returns main's status: 0 once started, 2 for a length outside 1 to 3600
// seconds, 1 when the show cannot start; either failure, like one later on,
// writes an "error <why>" line instead of the rest, and no "done".
int startGoldenMode(const char* secondsText);
