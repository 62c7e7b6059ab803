#pragma once

#include "tools/music/NoteText.h"
#include "tools/music/Score.h"

#include <vector>

// The song's form. Its order list is the show's timeline: 0-1 a quiet intro,
// 2-4 the groove and the first carol, 5-6 the carol on the lead with an
// accent every 4 rows, 7-10 the main carol, 11-18 a dark variation ending in
// a break, 19-23 a second carol building up, and 24-43 a calm closing waltz
// of two carols and the song's own hook (2.5 minutes, a third of it a whole
// tone up) that the song loops.

enum Channel {
    KickChannel,
    SnareChannel,
    HatChannel,
    ShakerChannel,
    BassChannel,
    PadChannelA,
    PadChannelB,
    PadChannelC,
    LeadChannel,
    HarmonyChannel,
    BellChannel,
    BellEchoChannel,
    ArpChannel,
    ArpEchoChannel,
    CrashChannel,
    BoxChannel,
    ChannelCount
};

const int SongSpeed = 6;       // ticks per row in the 4/4 sections
const int ClosingSpeed = 8;    // ticks per row in the 3/4 closing waltz
const int SongTempo = 125;     // BPM
const int RestartOrder = 24;   // where the song returns when it ends

// The song's cells and the chord changes they were written from (sorted by
// row; a later entry covering the same rows takes precedence).
struct ArrangedSong {
    Score score;
    std::vector<Chord> chords;
};

// Writes every order of the song.
ArrangedSong arrangeSong();
