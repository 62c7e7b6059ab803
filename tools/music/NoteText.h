#pragma once

#include <string>
#include <vector>

// A compact text notation for melodies and chord changes, so the carols read
// like a lead sheet in the source.
//
// Melody: space-separated tokens NAME[:rows]. NAME is a pitch such as C5,
// F#4 or Bb3 (MIDI octaves, C4 = middle C), "-" for a rest (the note is
// released) or "=" to hold the previous note longer. A token without
// ":rows" lasts as long as the token before it. "|" marks a bar line and is
// checked: it must fall on a whole bar.
//
// Chords: tokens SYMBOL[:rows], SYMBOL = root, quality and an optional bass
// ("F", "Dm", "G7", "Bbmaj7", "Am7", "Csus4", "C7sus4", "Fadd9", "Bdim",
// "F6", "G/D"), with "|" bar checks as above.
//
// Malformed text throws std::invalid_argument naming the token: the carols
// are compiled in, so a typo is a programming error caught by the tests.

struct NoteEvent {
    int row;     // absolute row where the event starts
    int rows;    // how long it lasts
    int pitch;   // MIDI note, or Rest
    static constexpr int Rest = -1;
};

struct Chord {
    int row;
    int rows;
    int root;                 // pitch class 0..11 (0 = C)
    int bass;                 // pitch class of the lowest note
    std::vector<int> tones;   // intervals above the root, root first
};

// Pitch of a name such as "C#4"; throws std::invalid_argument when malformed.
int parsePitch(const std::string& name);

std::vector<NoteEvent> parseMelody(const std::string& text, int startRow, int barRows);
std::vector<Chord> parseChords(const std::string& text, int startRow, int barRows);
