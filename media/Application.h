#pragma once

// Base of the demo object: its constructor brings SDL up (version check,
// srand(time), SDL_Init, unicode) and ends the process with status 1 when
// that fails.
class Application {
public:
    Application();
    virtual ~Application();
    virtual void onStart();
    virtual void onStop();

private:
    void init();
};

// How the next Application brings SDL up. By default SDL picks its own video
// driver and rand is seeded with the time, so each run differs. An offline
// run names a driver that opens no window (SDL's video is restarted on it
// right after SDL_Init) and fixes the seed, so two runs draw the same.
struct StartupChoice {
    const char* videoDriver = nullptr;   // nullptr: SDL's own choice
    bool fixedSeed = false;
    unsigned seed = 0;   // used when fixedSeed
};
void setStartupChoice(const StartupChoice& choice);
// The video driver the program chose, or nullptr when SDL chooses.
const char* chosenVideoDriver();
