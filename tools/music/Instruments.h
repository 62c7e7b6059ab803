#pragma once

#include "tools/music/XmModule.h"

#include <cstdint>
#include <vector>

// The module's instruments, numbered as XM cells name them (1-based).
enum Instrument : uint8_t {
    Bells = 1,     // struck bar: inharmonic partials, fast decay
    MusicBox,      // plucked tine: pure tone with a bright ping
    SleighBells,   // a shake of jingles: filtered noise bursts
    Bass,          // plucked string that settles into a looped cycle
    Pad,           // five detuned saws, soft low-pass, looped
    DarkPad,       // the same saws behind a darker low-pass, slower swell
    Lead,          // bright pulse wave with a delayed vibrato
    Pluck,         // short bright saw whose overtones die first
    Kick,          // pitch-swept sine with a click
    Snare,         // tonal body plus band-limited noise
    ClosedHat,     // metallic noise, very short
    OpenHat,       // metallic noise, ringing
    Crash,         // wide noise wash with a long tail
};

const int InstrumentCount = Crash;

// Synthesises every instrument, in Instrument order (element 0 is Bells).
// Deterministic: the same samples on every call.
std::vector<XmInstrument> synthesiseInstruments();
