#pragma once

// The ways a viewer ends the show besides Escape: SIGINT (Ctrl-C in a
// terminal), SIGTERM (kill, timeout, a session ending) and the window's
// close button. Each only asks; the frame loop ends after the frame it is
// drawing and shuts down as after Escape.

// Installs the handlers for SIGINT and SIGTERM. Call before SDL starts:
// SDL keeps a handler that is already installed instead of its own, so a
// signal is seen even while pictures load.
void installQuitSignals();

// For a capture, which has no terminal of its own to lose: SIGHUP (the
// terminal closed), SIGQUIT and SIGUSR1 end it as SIGINT and SIGTERM do,
// so its half-made file is removed; SIGPIPE and SIGXFSZ are ignored, so a
// closed pipe on standard error costs only the messages and a file-size
// limit fails the write with a message instead of killing the process.
// Installs the show's handlers too.
void installCaptureSignals();

// Drains SDL's event queue; true once a signal or a quit event (the close
// button) has asked the show to end. Stays true.
bool quitRequested();

// Forgets a request (tests).
void clearQuitRequest();
