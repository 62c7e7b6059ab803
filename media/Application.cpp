/*
 * Brings SDL up for each Application: it checks the linked SDL against the headers it was built
 * with, seeds rand as the startup choice says, starts SDL and, when a driver was named, restarts
 * video on it; any failure exits with status 1. The startup choice is one shared value read during
 * construction, so setStartupChoice must come before the Application is built.
 */
#include "media/Application.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "media/Error.h"
#include "media/MessageBox.h"
#include "media/String.h"
#include "sdl/SdlAdapter.h"

namespace {

StartupChoice startupChoice;

bool linkedMatchesBuilt(const SDL_version& linked)
{
    // All three parts must match, so a different patch level alone fails.
    return linked.major == SDL_MAJOR_VERSION && linked.minor == SDL_MINOR_VERSION && linked.patch == SDL_PATCHLEVEL;
}

}   // namespace

void setStartupChoice(const StartupChoice& choice)
{
    startupChoice = choice;
}

const char* chosenVideoDriver()
{
    return startupChoice.videoDriver;
}

Application::Application()
{
    init();
}

Application::~Application()
{
    // The qualified call runs the base onStop, never an override, because the derived part is
    // already destroyed here.
    Application::onStop();
}

void Application::onStart() {}

void Application::onStop() {}

void Application::init()
{
    const SDL_version linked = linkedSdlVersion();
    if (!linkedMatchesBuilt(linked)) {
        String text("Bad Version of SDL.DLL\nSDL.DLL %i.%i.%i needed, got %i.%i.%i\n", SDL_MAJOR_VERSION,
                    SDL_MINOR_VERSION, SDL_PATCHLEVEL, linked.major, linked.minor, linked.patch);
        showMessageBox("Error", text.text);
        writeLine(text.text);
        exit(1);
    }
    // A fixed seed makes rand's sequence repeat from run to run.
    srand(startupChoice.fixedSeed ? startupChoice.seed : static_cast<unsigned>(time(nullptr)));
    if (startSdl() < 0) {
        fprintf(stderr, "%sInit Error: %s\n", messagePrefix(), SDL_GetError());
        exit(1);
    }
    // SDL_Init has counted the video subsystem in; restarting it on the
    // chosen driver keeps that count, so setting the mode does not bring
    // SDL's own choice back.
    if (startupChoice.videoDriver != nullptr && restartVideoOn(startupChoice.videoDriver) < 0) {
        fprintf(stderr, "%sInit Error: %s\n", messagePrefix(), SDL_GetError());
        exit(1);
    }
    enableKeyCharacters();
    Application::onStart();
}
