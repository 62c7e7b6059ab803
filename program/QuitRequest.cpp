#include "program/QuitRequest.h"

#include <SDL.h>
#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t signalled = 0;
bool quitEventSeen = false;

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
        if (event.type == SDL_QUIT)
            quitEventSeen = true;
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

}  // namespace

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
    return signalled != 0 || quitEventSeen;
}

void clearQuitRequest()
{
    signalled = 0;
    quitEventSeen = false;
}
