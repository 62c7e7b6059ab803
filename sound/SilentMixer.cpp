/*
 * advanceTo turns the milliseconds since its last call into whole frames with framesDue,
 * multiplies them by the frame size that md_mode implies, and mixes that many bytes through the
 * static scratch buffer, discarding them; mixerTicks reads whichever clock setMixerClock last set.
 */
#include "sound/SilentMixer.h"

#include <SDL.h>
#include <mikmod.h>

#include <algorithm>

namespace {

uint32_t sdlTicks()
{
    return SDL_GetTicks();
}

MixerClock activeClock = sdlTicks;

// A multiple of every frame size, so each chunk holds whole frames. Static:
// advancing never allocates.
SBYTE scratch[16384];

void mixAndDrop(uint32_t bytes)
{
    while (bytes > 0) {
        // Each chunk is at most 16384 bytes, which splits evenly into frames of 1, 2 or 4 bytes.
        const uint32_t chunk = std::min<uint32_t>(bytes, sizeof scratch);
        VC_WriteBytes(scratch, chunk);
        bytes -= chunk;
    }
}

}   // namespace

void SilentMixer::restart(uint32_t nowMs)
{
    lastTick = nowMs;
    carry = 0;
}

void SilentMixer::advanceTo(uint32_t nowMs)
{
    const uint32_t elapsed = nowMs - lastTick;   // modulo 2^32: survives the tick wrap
    lastTick = nowMs;
    mixAndDrop(framesDue(elapsed, md_mixfreq, carry) * mixerFrameBytes(md_mode));
}

uint32_t framesDue(uint32_t elapsedMs, uint32_t frequency, uint32_t& carry)
{
    // At 22050 Hz, 1 ms gives 22050 thousandths: 22 frames are due and a carry of 50 is kept.
    const uint64_t thousandths = static_cast<uint64_t>(elapsedMs) * frequency + carry;
    const uint64_t frames = thousandths / 1000;
    if (frames > frequency) {
        carry = 0;
        return frequency;
    }
    carry = static_cast<uint32_t>(thousandths % 1000);
    return static_cast<uint32_t>(frames);
}

uint32_t mixerFrameBytes(uint16_t mode)
{
    const uint32_t channels = (mode & DMODE_STEREO) ? 2 : 1;
    const uint32_t sampleBytes = (mode & DMODE_16BITS) ? 2 : 1;
    return channels * sampleBytes;
}

void setMixerClock(MixerClock clock)
{
    activeClock = clock ? clock : sdlTicks;
}

uint32_t mixerTicks()
{
    return activeClock();
}
