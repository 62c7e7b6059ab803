// Harmony rules checked on the composed score: what the bass and the tunes
// play against the chords and the pads actually written.

#include "tools/music/Arrangement.h"
#include "tools/music/Instruments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

const int Bar = 16;
const int Beat = 4;
const int XmNoteOffset = 11;  // MIDI pitch = XM note value + 11
const int DeckOrder = 7;
const int GodRestTuneOrder = 13;
const int GoodKingLineTwoOrder = 21;
const int PadVoices[] = {PadChannelA, PadChannelB, PadChannelC};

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
        EXPECT_TRUE(pitchClasses(heard).count(pitchClass)) << "bass at row " << row << " (order "
                                                          << row / 64 << ") plays pitch class " << pitchClass;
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

}  // namespace
