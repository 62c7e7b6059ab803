#include "program/QuitRequest.h"

#include <SDL.h>
#include <csignal>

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

}  // namespace

void installQuitSignals()
{
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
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
