// The pattern effects the song relies on, each rendered through the demo's
// mixer in a small module of its own: the player must do with them what the
// arrangement means them to do.

#include "tests/tools/DemoMixer.h"
#include "tests/tools/Spectrum.h"
#include "tools/music/Arranger.h"
#include "tools/music/Instruments.h"
#include "tools/music/NoteText.h"
#include "tools/music/Score.h"
#include "tools/music/XmWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const int RowFrames = 5292;   // speed 6 at 125 BPM: 6 ticks of 882 frames
const int TickFrames = 882;
const int XmNoteOffset = 11;

XmCell cell(int pitch, uint8_t instrument, uint8_t effect = 0, uint8_t param = 0, uint8_t volume = 0)
{
    XmCell c;
    c.note = pitch > 0 ? uint8_t(pitch - XmNoteOffset) : uint8_t(XmNoNote);
    c.instrument = instrument;
    c.effect = effect;
    c.param = param;
    c.volume = volume;
    return c;
}

XmCell effectOnly(uint8_t effect, uint8_t param, uint8_t volume = 0)
{
    return cell(0, 0, effect, param, volume);
}

std::vector<uint8_t> moduleOf(const Score& score)
{
    XmModule module;
    module.name = "effect";
    module.channels = score.channels();
    module.patterns = score.finishedPatterns();
    for (int order = 0; order < score.orderCount(); ++order)
        module.orders.push_back(uint8_t(order));
    module.instruments = synthesiseInstruments();
    std::string reason;
    return XmWriter::write(module, reason);
}

struct Stereo {
    std::vector<double> left, right;

    std::vector<double> mono(size_t from, size_t frames) const
    {
        std::vector<double> out(frames);
        for (size_t i = 0; i < frames; ++i)
            out[i] = left[from + i] + right[from + i];
        return out;
    }
    double energy(const std::vector<double>& channel, size_t from, size_t frames) const
    {
        double sum = 0.0;
        for (size_t i = from; i < from + frames; ++i)
            sum += channel[i] * channel[i];
        return sum;
    }
};

Stereo render(const Score& score, int rows)
{
    Stereo out;
    DemoMixer mixer;
    if (!mixer.start(moduleOf(score)))
        return out;
    std::vector<int16_t> pcm(size_t(rows) * RowFrames * 2);
    mixer.mix(pcm);
    for (size_t i = 0; i < pcm.size(); i += 2) {
        out.left.push_back(pcm[i]);
        out.right.push_back(pcm[i + 1]);
    }
    return out;
}

// Power within a quarter tone of `hz`, from a spectrum of `frames` frames
// zero-padded to `size`.
double powerNear(const std::vector<double>& power, size_t size, double hz)
{
    double bin = hz * double(size) / DemoMixer::Rate;
    size_t from = size_t(bin * 0.97), to = size_t(bin * 1.03) + 1;
    double sum = 0.0;
    for (size_t k = from; k <= to && k < power.size(); ++k)
        sum += power[k];
    return sum;
}

double hzOf(int pitch)
{
    return 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
}

// 0xy: a held A4 with 047 sounds A, C# and E in turn.
TEST(TrackerEffects, ArpeggioCyclesThroughTheChord)
{
    Score score(1);
    score.addOrder(16);
    score.at(0, 0) = cell(69, Lead, 0x00, 0x47, 0x50);
    for (int row = 1; row < 8; ++row)
        score.at(row, 0) = effectOnly(0x00, 0x47);
    Stereo audio = render(score, 8);
    ASSERT_FALSE(audio.left.empty());
    const size_t size = 32768;
    std::vector<double> power = powerSpectrum(audio.mono(RowFrames, 6 * RowFrames), size);
    double root = powerNear(power, size, hzOf(69));
    for (int tone : {73, 76})
        EXPECT_GT(powerNear(power, size, hzOf(tone)), root * 0.1) << "pitch " << tone << " missing";
}

// A tune on the lead in one channel, written by the arranger over its
// chords in 4/4 bars: the score that its effect writers then work on.
struct LeadLine {
    Score score;
    Arranger parts;

    LeadLine(const char* chords, const char* tune) : score(1), parts(score)
    {
        const int bar = 16;
        std::vector<NoteEvent> notes = parseMelody(tune, 0, bar);
        score.addOrder(notes.back().row + notes.back().rows);
        parts.chords(0, chords, bar);
        parts.melody(0, 0, tune, bar, Lead, 48);
    }
};

// A scoop as the arranger writes it: struck a whole tone low on the last
// tick before its beat, glided onto its note from the beat. The note before
// sounds until the strike, the scooped note is on pitch 60 ms after it, and
// the glide strikes nothing again: MikMod restarts the instrument's envelope
// on it, so an attack there would be heard twice.
TEST(TrackerEffects, ScoopReachesItsNoteWithin60Milliseconds)
{
    LeadLine line("A:16 |", "E4:4 A4:12 |");
    line.parts.scoops(0, 0, 16, 8, 6);
    ASSERT_EQ(line.score.at(3, 0).note + XmNoteOffset, 67) << "not struck a whole tone below A4";
    Stereo audio = render(line.score, 8);
    ASSERT_FALSE(audio.left.empty());
    std::vector<double> mono = audio.mono(0, audio.left.size());
    const size_t window = 1323;   // 30 ms
    const size_t strike = 3 * RowFrames + 5 * TickFrames;
    EXPECT_NEAR(strongestPitch(mono, strike - window, window, 60.0, 72.0, DemoMixer::Rate), 64.0, 0.2);
    size_t settled = strike + size_t(0.060 * DemoMixer::Rate);
    EXPECT_NEAR(strongestPitch(mono, settled, window, 64.0, 70.0, DemoMixer::Rate), 69.0, 0.2);
    EXPECT_NEAR(strongestPitch(mono, 6 * RowFrames, window, 64.0, 70.0, DemoMixer::Rate), 69.0, 0.2);
    double struck = audio.energy(audio.left, strike + TickFrames, TickFrames);
    double onGlide = audio.energy(audio.left, 4 * RowFrames, TickFrames);
    EXPECT_GT(10.0 * std::log10(onGlide / struck), -3.0);
}

// The arranger's articulation played: a quarter note before the same pitch
// is let go after half its length and is silent before the next strike; a
// long note fades to half its level (-6 dB) after its first beat.
TEST(TrackerEffects, ArticulatedNotesAreLetGoAndFaded)
{
    LeadLine line("A:16 | A:16 |", "A4:4 A4:4 E4:8 | A4:16 |");
    line.parts.articulate(0, 0, 32, 8);
    Stereo audio = render(line.score, 32);
    ASSERT_FALSE(audio.left.empty());
    double held = audio.energy(audio.left, 0, TickFrames);
    double beforeNext = audio.energy(audio.left, 4 * RowFrames - TickFrames, TickFrames);
    EXPECT_LT(10.0 * std::log10(beforeNext / held), -30.0) << "the quarter note was not let go";
    double firstBeat = audio.energy(audio.left, 16 * RowFrames + RowFrames, RowFrames);
    double lastRow = audio.energy(audio.left, 31 * RowFrames, RowFrames);
    double fade = 10.0 * std::log10(lastRow / firstBeat);
    EXPECT_LT(fade, -4.5);
    EXPECT_GT(fade, -7.5);
}

// E9x restrikes the note every x ticks: four rows later the snare still
// sounds as loud as its first strike, where a single strike has long
// decayed (by more than 20 dB).
TEST(TrackerEffects, RetriggerRestrikesEveryFewTicks)
{
    Score score(1);
    score.addOrder(16);
    score.at(0, 0) = cell(60, Snare, 0x0E, 0x92, 0x40);
    for (int row = 1; row < 4; ++row)
        score.at(row, 0) = effectOnly(0x0E, 0x92);
    Stereo audio = render(score, 4);
    ASSERT_FALSE(audio.left.empty());
    double first = audio.energy(audio.left, 0, 4 * TickFrames);
    double last = audio.energy(audio.left, 20 * TickFrames, 4 * TickFrames);
    EXPECT_GT(10.0 * std::log10(last / first), -3.0);
}

// Axy and the volume column's slide raise a held note over a few rows.
TEST(TrackerEffects, VolumeSlidesSwellTheNote)
{
    Score score(2);
    score.addOrder(16);
    score.at(0, 0) = cell(69, Lead, 0x0A, 0x20, 0x14);
    score.at(0, 1) = cell(76, Lead, 0, 0, 0x14);
    for (int row = 1; row < 8; ++row) {
        score.at(row, 0) = effectOnly(0x0A, 0x20);
        score.at(row, 1) = effectOnly(0, 0, 0x72);
    }
    score.setPanning(0, 0);
    score.setPanning(1, 255);
    Stereo audio = render(score, 8);
    ASSERT_FALSE(audio.left.empty());
    for (const std::vector<double>* side : {&audio.left, &audio.right}) {
        double first = audio.energy(*side, RowFrames / 2, RowFrames / 2);
        double last = audio.energy(*side, 7 * size_t(RowFrames), RowFrames);
        EXPECT_GT(10.0 * std::log10(last / first), 12.0) << (side == &audio.left ? "Axy" : "volume column");
    }
}

// MikMod gives a glide note without an instrument the sample's own pan; the
// score restates the channel's pan on such notes, so a pad voice placed
// left stays left through its chord changes.
TEST(TrackerEffects, GlideKeepsTheChannelsPan)
{
    Score score(1);
    score.addOrder(16);
    score.setPanning(0, 32);
    score.at(0, 0) = cell(60, Pad, 0, 0, 0x50);
    score.at(4, 0) = cell(62, 0, 0x03, 0x40);
    score.at(8, 0) = cell(64, 0, 0x03, 0x40);
    Stereo audio = render(score, 12);
    ASSERT_FALSE(audio.left.empty());
    for (int row : {2, 6, 10}) {
        double left = audio.energy(audio.left, size_t(row) * RowFrames, RowFrames);
        double right = audio.energy(audio.right, size_t(row) * RowFrames, RowFrames);
        EXPECT_GT(10.0 * std::log10(left / right), 6.0) << "row " << row;
    }
}

}   // namespace
