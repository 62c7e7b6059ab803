/*
 * Checks the note-text readers: pitch names map to MIDI numbers, melody and chord text become rows
 * of NoteEvents and Chords starting at a given row, and malformed text throws
 * std::invalid_argument.
 */
#include "tools/music/NoteText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(NoteTextTest, ReadsPitchNamesInMidiNumbering)
{
    const struct {
        const char* name;
        int pitch;
    } cases[] = {{"C4", 60}, {"A4", 69}, {"F#4", 66}, {"Bb3", 58}, {"Cb4", 59}, {"B#3", 60}, {"C0", 12}};
    for (const auto& c : cases)
        EXPECT_EQ(parsePitch(c.name), c.pitch) << c.name;
}

TEST(NoteTextTest, LaysOutMelodyRowsWithHoldsRestsAndCarriedLengths)
{
    // Lengths carry forward: D4 reuses 4 rows, "=" stretches it to 8, and the rest reuses 4. That
    // gives 4 + 8 + 4 = 16 rows, so "|" lands on row 48.
    std::vector<NoteEvent> events = parseMelody("C4:4 D4 = -:4 | E4:16 |", 32, 16);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].row, 32);
    EXPECT_EQ(events[1].pitch, 62);
    EXPECT_EQ(events[1].row, 36);
    EXPECT_EQ(events[1].rows, 8);   // held once more
    EXPECT_EQ(events[2].pitch, NoteEvent::Rest);
    EXPECT_EQ(events[2].row, 44);
    EXPECT_EQ(events[3].row, 48);
    EXPECT_EQ(events[3].rows, 16);
}

TEST(NoteTextTest, ReadsChordQualitiesAndSlashBass)
{
    // A is root 9 with minor-seventh tones 0, 3, 7 and 10, and the bass defaults to the root; in
    // G/B the bass is B, 11.
    std::vector<Chord> chords = parseChords("Am7:8 G/B:8 |", 0, 16);
    ASSERT_EQ(chords.size(), 2u);
    EXPECT_EQ(chords[0].root, 9);
    EXPECT_EQ(chords[0].tones, (std::vector<int>{0, 3, 7, 10}));
    EXPECT_EQ(chords[0].bass, 9);
    EXPECT_EQ(chords[1].root, 7);
    EXPECT_EQ(chords[1].bass, 11);
    EXPECT_EQ(chords[1].row, 8);
}

// Each caught a transcription slip that would otherwise shift a whole carol.
TEST(NoteTextTest, RejectsMalformedText)
{
    const char* melodies[] = {"H4:4", "C4:0", "C4", "C4:4x", "C4:4 | D4:16", "=:4", "C:4"};
    for (const char* text : melodies)
        EXPECT_THROW(parseMelody(text, 0, 16), std::invalid_argument) << text;
    const char* chords[] = {"Xm:16", "Cmaj9:16", "C/H:16", "F:12 |"};
    for (const char* text : chords)
        EXPECT_THROW(parseChords(text, 0, 16), std::invalid_argument) << text;
}

}   // namespace
