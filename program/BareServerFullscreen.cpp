/*
 * When SDL runs on the X11 driver and no EWMH window manager has announced itself, moves the SDL
 * window to 0,0 and sizes it to the whole screen. Detection reads _NET_SUPPORTING_WM_CHECK on the
 * root window. Without YULEMARK_WITH_X11 the function is empty.
 */
#include "program/BareServerFullscreen.h"

#ifdef YULEMARK_WITH_X11

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstring>

namespace {

// An EWMH window manager announces itself on the root window.
bool windowManagerRunning(Display* display)
{
    // With only_if_exists set to True, an atom that was never interned comes back as None, which
    // is taken to mean no manager is running.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asks for one item of type XA_WINDOW. Any returned data is freed whether or not the call
    // succeeded.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &remaining, &data);
    if (data != nullptr)
        XFree(data);
    return status == Success && type == XA_WINDOW && items == 1;
}

bool onX11()
{
    char name[32];
    return SDL_VideoDriverName(name, sizeof name) != nullptr && std::strcmp(name, "x11") == 0;
}

}   // namespace

void coverScreenWithoutWindowManager()
{
    if (!onX11())
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A non-positive result or a missing display or window ends the call without changing
    // anything.
    if (SDL_GetWMInfo(&info) <= 0 || info.info.x11.display == nullptr || info.info.x11.window == 0)
        return;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.window;
    if (windowManagerRunning(display))
        return;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return;
    const int width = WidthOfScreen(attributes.screen);
    const int height = HeightOfScreen(attributes.screen);
    // A window that already covers the screen is left alone, so no request is sent.
    if (attributes.x == 0 && attributes.y == 0 && attributes.width == width && attributes.height == height)
        return;
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // XSync flushes the move and waits until the server has handled it before returning.
    XSync(display, False);
}

#else

void coverScreenWithoutWindowManager() {}

#endif
