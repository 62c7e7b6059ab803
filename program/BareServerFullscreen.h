#pragma once

// A fullscreen window is sized by the window manager. On an X server without
// one (a kiosk, a bare Xvfb) it keeps its windowed 640x480 while SDL scales
// the picture for the whole screen, so only an enlarged corner shows. This
// moves and sizes the window over the whole screen itself, as a window
// manager would; with a window manager, or off X11, it does nothing.
void coverScreenWithoutWindowManager();
