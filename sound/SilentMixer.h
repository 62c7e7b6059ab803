#pragma once
#include <cstdint>

// Keeps the module player moving in real time while no audio device drains
// the software mixer: the audio that the elapsed ticks cover is mixed into a
// scratch buffer and dropped, so the song position and the pattern row move
// as if the music played. Main thread only; nothing else may drain the mixer
// meanwhile.
class SilentMixer {
public:
    // Time counts from nowMs (ms since SDL_Init), with nothing carried over.
    void restart(uint32_t nowMs);
    // Mixes what the time since the previous call covers, at most one second
    // of audio per call: the rest of a longer stall is dropped, not caught up.
    void advanceTo(uint32_t nowMs);

private:
    uint32_t lastTick = 0;
    uint32_t carry = 0;   // thousandths of a frame left over, 0..999
};

// Whole frames due for elapsedMs at frequency Hz. carry holds the thousandths
// of a frame left from earlier calls (0..999) and receives the new leftover,
// so successive calls lose no time. At most one second of frames is due; a
// call capped that way drops its leftover.
uint32_t framesDue(uint32_t elapsedMs, uint32_t frequency, uint32_t& carry);

// Bytes per sample frame for the mixer's DMODE_* flags.
uint32_t mixerFrameBytes(uint16_t mode);

// Test seam for the clock that MusicModule's playback without a device
// reads (ms since SDL_Init). nullptr restores SDL_GetTicks.
using MixerClock = uint32_t (*)();
void setMixerClock(MixerClock clock);
uint32_t mixerTicks();
