#pragma once

#include "sound/AudioDevice.h"

struct MODULE;

// The one music module. Position queries are serialised against the audio
// callback with SDL's audio lock.
class MusicModule {
public:
    MODULE* module = nullptr;
    bool playing = false;

    MusicModule() = default;
    virtual ~MusicModule();

    bool load(const char* path);   // throws Error "Cannot Load Module: '%s' (%s)"
    void start();
    // Starts the song as start() does, from `order` (0 to lastOrder()) instead
    // of its first order. Throws Error for an order outside the song.
    void startAtOrder(int order);
    // The song's last order: its length less one. Needs a loaded module.
    int lastOrder() const;
    void stop();
    // Without an open device nothing drains the mixer, so the frame loop
    // calls this once per frame: it mixes and drops the audio due since the
    // previous call (or since start), and the song moves on in real time.
    // Does nothing while the device is open or nothing is playing.
    void advanceWithoutDevice();
    void unload();
    // Both need a loaded module.
    int songPosition() const;   // order index, sign-extended
    int patternRow() const;     // row within the pattern
};

extern MusicModule MUSIC;
