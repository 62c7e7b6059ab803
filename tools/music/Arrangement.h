#pragma once

#include "tools/music/Score.h"

// The song's form. Its order list is the show's timeline: 0-1 a quiet intro,
// 2-4 the groove and the first carol, 5-6 the carol on the lead with an
// accent every 4 rows, 7-10 the main carol, 11-18 a dark variation ending in
// a break, 19-23 a second carol building up, and from 24 a calm closing loop
// that the song restarts into.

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

const int SongSpeed = 6;        // ticks per row in the 4/4 sections
const int ClosingSpeed = 8;     // ticks per row in the 3/4 closing waltz
const int SongTempo = 125;      // BPM
const int RestartOrder = 24;    // where the song returns when it ends

// Writes every order of the song.
Score arrangeSong();
