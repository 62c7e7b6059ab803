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
