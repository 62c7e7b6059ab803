#include "program/QuitRequest.h"

#include <SDL.h>
#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t signalled = 0;
bool viewerAsked = false;   // the close button or an Escape press was seen

extern "C" void onQuitSignal(int)
{
    signalled = 1;   // async-signal-safe: the frame loop does the rest
}

void drainEvents()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        // A press counts even when it is released before the frame ends, where
        // the key state would no longer show it.
        const bool escape = event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE;
        if (event.type == SDL_QUIT || escape)
            viewerAsked = true;
    }
}

void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

}   // namespace

void installQuitSignals()
{
    handle(SIGINT, onQuitSignal);
    handle(SIGTERM, onQuitSignal);
}

void installCaptureSignals()
{
    installQuitSignals();
    for (int signal : {SIGHUP, SIGQUIT, SIGUSR1})
        handle(signal, onQuitSignal);
    for (int signal : {SIGPIPE, SIGXFSZ})
        handle(signal, SIG_IGN);
}

bool quitRequested()
{
    drainEvents();
    return signalled != 0 || viewerAsked;
}

void clearQuitRequest()
{
    signalled = 0;
    viewerAsked = false;
}
