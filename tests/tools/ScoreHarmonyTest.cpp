// Harmony rules checked on the composed score: what the bass and the tunes
// play against the chords and the pads actually written.

#include "tools/music/Arrangement.h"
#include "tools/music/Instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const int Bar = 16;
const int Beat = 4;
const int XmNoteOffset = 11;   // MIDI pitch = XM note value + 11
const int DeckOrder = 7;
const int GodRestTuneOrder = 13;
const int GoodKingLineTwoOrder = 21;
const int PadVoices[] = {PadChannelA, PadChannelB, PadChannelC};
const int WaltzBar = 12;
const uint8_t TonePorta = 0x03;
const uint8_t Extended = 0x0E;
const uint8_t NoteCut = 0xC;     // Extended, high nibble of the parameter
const uint8_t NoteDelay = 0xD;   // Extended, high nibble of the parameter

// One held pitch of a voice: from the row it starts sounding (a scoop's
// strike a tick early is left out) to the row it stops, in rows.
struct Held {
    int from;
    int to;
    int pitch;    // MIDI
    bool chord;   // struck with the arpeggio effect: a whole chord on one voice
};

bool isStruck(const XmCell& cell)
{
    return cell.note != XmNoNote && cell.note != XmKeyOff && cell.instrument != 0;
}

bool isGlide(const XmCell& cell)
{
    return cell.note != XmNoNote && cell.note != XmKeyOff && cell.instrument == 0 && cell.effect == TonePorta;
}

bool isDelayed(const XmCell& cell)
{
    return cell.effect == Extended && cell.param >> 4 == NoteDelay;
}

std::string pitchName(int pitch)
{
    static const char* names[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    return names[pitch % 12] + std::to_string(pitch / 12 - 1);
}

class ScoreHarmonyTest : public ::testing::Test {
protected:
    static const ArrangedSong& song()
    {
        static const ArrangedSong arranged = arrangeSong();
        return arranged;
    }

    static const Chord& chordAt(int row)
    {
        const std::vector<Chord>& chords = song().chords;
        for (auto it = chords.rbegin(); it != chords.rend(); ++it)
            if (it->row <= row && row < it->row + it->rows)
                return *it;
        throw std::logic_error("no chord at row " + std::to_string(row));
    }

    static std::set<int> pitchClasses(const Chord& chord)
    {
        std::set<int> classes = {chord.bass};
        for (int tone : chord.tones)
            classes.insert((chord.root + tone) % 12);
        return classes;
    }

    // MIDI pitch a channel holds at `row`, the target of a glide included;
    // -1 when silent.
    static int soundingPitch(int channel, int row)
    {
        const Score& score = song().score;
        for (int r = row; r >= 0; --r) {
            const XmCell& cell = score.at(r, channel);
            if (cell.note == XmKeyOff)
                return -1;
            if (cell.note != XmNoNote)
                return cell.note + XmNoteOffset;
        }
        return -1;
    }

    static int orderStart(int order) { return song().score.orderStart(order); }

    static std::string where(int row)
    {
        int order = 0;
        while (order + 1 < song().score.orderCount() && orderStart(order + 1) <= row)
            ++order;
        return std::to_string(order) + ":" + std::to_string(row - orderStart(order));
    }

    // Rows that a note struck at `row` sounds before its sample runs out;
    // a looped sample never does.
    static int sampleRows(int row, const XmCell& cell)
    {
        static const std::vector<XmInstrument> instruments = synthesiseInstruments();
        const XmSample& sample = instruments.at(size_t(cell.instrument - 1)).sample;
        if (sample.loop != XmLoop::None)
            return 1 << 20;
        // XM: C-4 (note value 49) plays a sample at 8363 Hz, shifted by its relative note and finetune.
        double rate = 8363.0 * std::pow(2.0, (cell.note + sample.relativeNote - 49 + sample.finetune / 128.0) / 12.0);
        int ticks = row < orderStart(RestartOrder) ? SongSpeed : ClosingSpeed;
        double rowSeconds = ticks * 2.5 / SongTempo;
        return int(std::ceil(double(sample.pcm.size()) / rate / rowSeconds));
    }

    // The pitches a channel holds, one after another. A glide changes the
    // pitch without a new strike; a key-off, a note cut or the end of the
    // sample ends it.
    static std::vector<Held> heldPitches(int channel)
    {
        const Score& score = song().score;
        std::vector<Held> held;
        int sampleEnd = 0;
        auto stop = [&](int row) {
            if (!held.empty() && held.back().to < 0)
                held.back().to = row;
        };
        for (int row = 0; row < score.totalRows(); ++row) {
            const XmCell& cell = score.at(row, channel);
            if (row == sampleEnd)
                stop(row);
            bool scoopStrike = isDelayed(cell) && row + 1 < score.totalRows() && isGlide(score.at(row + 1, channel));
            if (cell.note == XmKeyOff) {
                stop(row);
            } else if ((isStruck(cell) && !scoopStrike) || isGlide(cell)) {
                stop(row);
                held.push_back({row, -1, cell.note + XmNoteOffset, cell.effect == 0 && cell.param != 0});
            }
            if (isStruck(cell))
                sampleEnd = row + sampleRows(row, cell);
            if (cell.effect == Extended && cell.param >> 4 == NoteCut)
                stop(row + 1);
        }
        stop(score.totalRows());
        return held;
    }

    static bool rubs(int pitch, const Chord& chord)
    {
        std::set<int> tones = pitchClasses(chord);
        if (tones.count(pitch % 12))
            return false;
        return tones.count((pitch + 1) % 12) || tones.count((pitch + 11) % 12);
    }

    // The bar's first beat, and in 4/4 its third, carry the harmony.
    static bool onStrongBeat(int row)
    {
        bool waltz = row >= orderStart(RestartOrder);
        int inBar = waltz ? (row - orderStart(RestartOrder)) % WaltzBar : row % Bar;
        return inBar == 0 || (!waltz && inBar == Bar / 2);
    }

    // Stretches of `minRows` rows or more where a voice holds a pitch a
    // semitone from the chord around it; with `bass`, from the bass note too
    // (chords cycled on the voice follow the pads, not the bass's pushes).
    // A note on a weak beat that steps on in the direction it came is a
    // passing note and may rub.
    static std::vector<std::string> rubsAgainstChords(int channel, int minRows, bool bass)
    {
        std::vector<Held> held = heldPitches(channel);
        std::vector<std::string> found;
        for (size_t i = 0; i < held.size(); ++i) {
            const Held& h = held[i];
            if (bass && h.chord)
                continue;
            bool passing = false;
            if (i > 0 && i + 1 < held.size() && !onStrongBeat(h.from)) {
                int in = h.pitch - held[i - 1].pitch, out = held[i + 1].pitch - h.pitch;
                passing = held[i - 1].to == h.from && std::abs(in) <= 2 && std::abs(out) <= 2 && in * out > 0;
            }
            int run = 0;
            for (int row = h.from; row <= h.to; ++row) {
                bool rub = false;
                if (row < h.to) {
                    rub = rubs(h.pitch, chordAt(row));
                    int low = bass ? soundingPitch(BassChannel, row) : -1;
                    int interval = ((h.pitch - low) % 12 + 12) % 12;
                    rub = rub || (low >= 0 && (interval == 1 || interval == 11));
                }
                if (rub) {
                    ++run;
                    continue;
                }
                if (run >= minRows && !passing)
                    found.push_back(where(row - run) + " " + pitchName(h.pitch) + " for " + std::to_string(run) +
                                    " rows");
                run = 0;
            }
        }
        return found;
    }

    // Melody notes struck on a beat of `bar` (counted from 1 at `firstRow`)
    // that lie a semitone from a pad voice; each as "row pitch/pad".
    static std::vector<std::string> rubsInBar(int channel, int firstRow, int bar)
    {
        std::vector<std::string> rubs;
        int from = firstRow + (bar - 1) * Bar;
        for (int row = from; row < from + Bar; row += Beat) {
            if (song().score.at(row, channel).note == XmNoNote)
                continue;
            const XmCell& next = song().score.at(row + 1, channel);
            bool scooped = next.note != XmNoNote && next.note != XmKeyOff && next.instrument == 0;
            int settled = soundingPitch(channel, scooped ? row + 1 : row);
            if (settled < 0)
                continue;
            for (int voice : PadVoices) {
                int pad = soundingPitch(voice, row);
                int interval = ((settled - pad) % 12 + 12) % 12;
                if (pad >= 0 && (interval == 1 || interval == 11))
                    rubs.push_back(std::to_string(row) + " " + std::to_string(settled) + "/" + std::to_string(pad));
            }
        }
        return rubs;
    }
};

// A push a row or two before a chord change anticipates the new chord: the
// old one's note used to ring under it (Bb under F, A under E).
TEST_F(ScoreHarmonyTest, BassPlaysTheChordItSoundsUnderAndPushesTheComingOne)
{
    const Score& score = song().score;
    int checked = 0;
    for (int row = 0; row < score.totalRows(); ++row) {
        const XmCell& cell = score.at(row, BassChannel);
        if (cell.note == XmNoNote || cell.note == XmKeyOff)
            continue;
        int pitchClass = (cell.note + XmNoteOffset) % 12;
        int nextBeat = row - row % Beat + Beat;
        const Chord& current = chordAt(row);
        bool pushes = row % Beat != 0 && nextBeat < score.totalRows() && chordAt(nextBeat).row > row;
        const Chord& heard = pushes ? chordAt(nextBeat) : current;
        EXPECT_TRUE(pitchClasses(heard).count(pitchClass))
            << "bass at row " << row << " (order " << row / 64 << ") plays pitch class " << pitchClass;
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

// "G F# G" over D7-to-G put the tune's G against the pad's F#; bar 11's D
// and G sounded over A7 and D.
TEST_F(ScoreHarmonyTest, DeckTheHallsTuneDoesNotRubAgainstThePads)
{
    for (int bar : {4, 8, 11, 12, 16})
        EXPECT_EQ(rubsInBar(LeadChannel, orderStart(DeckOrder), bar), std::vector<std::string>()) << "bar " << bar;
}

// The first phrase's F# on beat 2 sounded over Em, and over C with G held.
TEST_F(ScoreHarmonyTest, GodRestYeFirstPhraseDoesNotRubAgainstThePads)
{
    for (int bar : {1, 2, 3, 5, 6, 7})
        EXPECT_EQ(rubsInBar(BellChannel, orderStart(GodRestTuneOrder), bar), std::vector<std::string>())
            << "bar " << bar;
}

// The countermelodies were written against the chords: on every beat they
// stay clear of the pads by more than a semitone.
TEST_F(ScoreHarmonyTest, CountermelodiesDoNotRubAgainstThePads)
{
    for (int bar = 1; bar <= 16; ++bar)
        EXPECT_EQ(rubsInBar(BellChannel, orderStart(DeckOrder), bar), std::vector<std::string>()) << "Deck bar " << bar;
    for (int bar = 1; bar <= 12; ++bar)
        EXPECT_EQ(rubsInBar(BellChannel, orderStart(GoodKingLineTwoOrder), bar), std::vector<std::string>())
            << "Good King bar " << bar + 4;
}

// No tune holds a note of a beat or more a semitone off its chord: the
// intro's answer ended on F over C major, the waltz hook put F over C7.
TEST_F(ScoreHarmonyTest, TunesHoldNoNoteOfABeatAgainstTheirChord)
{
    for (int channel : {LeadChannel, HarmonyChannel, BellChannel, BoxChannel})
        EXPECT_EQ(rubsAgainstChords(channel, Beat, false), std::vector<std::string>()) << "channel " << channel;
}

// The harmony voice is made from the chords, so even its short notes fit
// them and the bass: a diatonic F sounded over D7, and an F# over the
// bass's push to G.
TEST_F(ScoreHarmonyTest, HarmonyVoiceFitsTheChordAndTheBass)
{
    EXPECT_EQ(rubsAgainstChords(HarmonyChannel, 2, true), std::vector<std::string>());
}

// A scoop's first pitch sounds across its beat: it must not sit a semitone
// from the chord or from what the other voices hold there (a C struck
// against three voices' B on Deck's first beat).
TEST_F(ScoreHarmonyTest, ScoopsStartFromAPitchThatFitsTheHarmony)
{
    const Score& score = song().score;
    const int voices[] = {BassChannel, PadChannelA, PadChannelB, PadChannelC, HarmonyChannel, BellChannel, BoxChannel};
    int scoops = 0;
    std::vector<std::string> sour;
    for (int row = 0; row + 1 < score.totalRows(); ++row) {
        const XmCell& cell = score.at(row, LeadChannel);
        if (!isStruck(cell) || !isGlide(score.at(row + 1, LeadChannel)))
            continue;
        ++scoops;
        int start = cell.note + XmNoteOffset;
        int beat = row + 1;
        bool bad = rubs(start, chordAt(beat));
        for (int voice : voices) {
            int other = soundingPitch(voice, beat);
            int interval = ((start - other) % 12 + 12) % 12;
            bad = bad || (other >= 0 && (interval == 1 || interval == 11));
        }
        if (bad)
            sour.push_back(where(beat) + " from " + pitchName(start));
    }
    std::printf("%d scoops, %zu a semitone against the harmony\n", scoops, sour.size());
    EXPECT_GT(scoops, 0);
    EXPECT_EQ(sour, std::vector<std::string>());
}

}   // namespace
