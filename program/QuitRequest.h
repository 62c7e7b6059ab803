#pragma once

// The ways a viewer ends the show besides Escape: SIGINT (Ctrl-C in a
// terminal), SIGTERM (kill, timeout, a session ending) and the window's
// close button. Each only asks; the frame loop ends after the frame it is
// drawing and shuts down as after Escape.

// Installs the handlers for SIGINT and SIGTERM. Call before SDL starts:
// SDL keeps a handler that is already installed instead of its own, so a
// signal is seen even while pictures load.
void installQuitSignals();

// Drains SDL's event queue; true once a signal or a quit event (the close
// button) has asked the show to end. Stays true.
bool quitRequested();

// Forgets a request (tests).
void clearQuitRequest();
