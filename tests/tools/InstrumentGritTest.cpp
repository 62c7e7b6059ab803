// Held notes of the tonal instruments through the demo's mixer. Without
// interpolation MikMod reads the sample at the integer part of its position,
// and the error adds tones that are not in the note (a metallic hiss in the
// quiet parts). An interpolated render of the same note shows which spectral
// lines belong to the note; everything else in the demo's render is grit.

#include "tests/tools/DemoMixer.h"
#include "tests/tools/Spectrum.h"
#include "tools/music/Instruments.h"
#include "tools/music/XmWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int FftSize = 32768;          // 0.74 s, 1.35 Hz per bin
const double SkipSeconds = 0.1;     // past the strike's noise and the start ramp
const double NoteFloorDb = -65.0;   // lines of the reference this far under its strongest are not the note's
const int LineHalfWidth = 6;        // bins either side of a line that still belong to it

// A one-channel module that strikes `pitch` (MIDI) on `instrument` and holds it.
std::vector<uint8_t> heldNoteModule(uint8_t instrument, int pitch)
{
    XmModule module;
    module.name = "held note";
    module.channels = 1;
    module.orders = {0};
    module.patterns.emplace_back(64, 1);
    module.patterns[0].at(0, 0).note = uint8_t(pitch - 11);
    module.patterns[0].at(0, 0).instrument = instrument;
    module.instruments = synthesiseInstruments();
    std::string reason;
    return XmWriter::write(module, reason);
}

// Left plus right of the held part of the note.
std::vector<double> renderHeld(const std::vector<uint8_t>& bytes, bool interpolate)
{
    DemoMixer mixer(interpolate);
    if (!mixer.start(bytes))
        return {};
    size_t skip = size_t(SkipSeconds * DemoMixer::Rate);
    std::vector<int16_t> stereo((skip + FftSize) * 2);
    mixer.mix(stereo);
    std::vector<double> mono(FftSize);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = double(stereo[(skip + i) * 2]) + double(stereo[(skip + i) * 2 + 1]);
    return mono;
}

struct HeldNote {
    double gritDb;        // energy outside the note's own lines against the energy on them
    double strongestHz;   // the reference's strongest line
};

HeldNote measureHeld(uint8_t instrument, int pitch)
{
    std::vector<uint8_t> bytes = heldNoteModule(instrument, pitch);
    std::vector<double> demo = renderHeld(bytes, false);
    std::vector<double> reference = renderHeld(bytes, true);
    if (demo.empty() || reference.empty())
        return {HUGE_VAL, 0.0};
    std::vector<double> demoPower = powerSpectrum(demo);
    std::vector<double> referencePower = powerSpectrum(reference);
    auto peak = std::max_element(referencePower.begin(), referencePower.end());
    double strongest = *peak;
    double strongestHz = double(peak - referencePower.begin()) * DemoMixer::Rate / FftSize;
    double floor = strongest * std::pow(10.0, NoteFloorDb / 10.0);
    std::vector<bool> note(referencePower.size(), false);
    for (size_t k = 0; k < referencePower.size(); ++k)
        if (referencePower[k] > floor)
            for (int d = -LineHalfWidth; d <= LineHalfWidth; ++d)
                if (long(k) + d >= 0 && size_t(long(k) + d) < note.size())
                    note[size_t(long(k) + d)] = true;
    const size_t lowestBin = size_t(20.0 * FftSize / DemoMixer::Rate);
    double onNote = 0.0, grit = 0.0;
    for (size_t k = lowestBin; k < demoPower.size(); ++k)
        (note[k] ? onNote : grit) += demoPower[k];
    return {onNote > 0.0 ? 10.0 * std::log10(std::max(grit, 1e-30) / onNote) : HUGE_VAL, strongestHz};
}

TEST(InstrumentGrit, HeldNotesCarryNoTonesOfTheirOwn)
{
    // The pads hold whole chords under the quiet closing for minutes: their
    // hiss was the loudest of all (-31 dB) before they were made slower.
    const struct {
        const char* name;
        uint8_t instrument;
        int pitch;        // MIDI, as the song plays the instrument
        double limitDb;   // spurious energy allowed against the note's
    } notes[] = {
        {"music box A6", MusicBox, 93, -40.0}, {"music box C6", MusicBox, 84, -40.0}, {"bells A5", Bells, 81, -40.0},
        {"bells G6", Bells, 91, -40.0},        {"lead A4", Lead, 69, -40.0},          {"lead G5", Lead, 79, -40.0},
        {"soft pad G3", Pad, 55, -45.0},       {"soft pad C5", Pad, 72, -45.0},       {"soft pad F5", Pad, 77, -45.0},
        {"dark pad G3", DarkPad, 55, -45.0},   {"dark pad C5", DarkPad, 72, -45.0},
    };
    for (const auto& n : notes) {
        HeldNote held = measureHeld(n.instrument, n.pitch);
        std::printf("%s: spurious %.1f dB under the note\n", n.name, -held.gritDb);
        EXPECT_LE(held.gritDb, n.limitDb) << n.name;
        // A relative note beyond what the player accepts would shift the pitch.
        double expected = 440.0 * std::pow(2.0, (n.pitch - 69) / 12.0);
        EXPECT_NEAR(held.strongestHz, expected, expected * 0.01) << n.name;
    }
}

}   // namespace
