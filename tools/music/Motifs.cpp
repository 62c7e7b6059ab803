/*
 * Defines the hook and countermelody lines as NoteText melody strings, one bar between each pair
 * of bar lines. Every 4/4 bar adds up to 16 rows and every 3/4 bar to 12, so a bar check passes
 * only when the caller gives the matching bar length.
 */
#include "tools/music/Motifs.h"

namespace motifs {

// The question and the answer differ only in their last note: G5 on the second degree against F5
// on the tonic.
const char* const HookQuestion = "F5:2 C6:2 A5:2 C6:2 F6:4 E6:2 C6:2 | D6:3 C6:1 A5:4 G5:8 |";
const char* const HookAnswer = "F5:2 C6:2 A5:2 C6:2 F6:4 E6:2 C6:2 | D6:3 C6:1 A5:4 F5:8 |";

// At 4 rows a beat, the 3/4 bars hold 12 rows, for example 2+2+4+4 in the first bar.
const char* const WaltzHookQuestion = "F5:2 C6:2 A5:4 C6:4 | F6:6 E6:2 C6:4 | D6:3 C6:1 A5:4 F5:4 | G5:12 |";
const char* const WaltzHookAnswer = "F5:2 C6:2 A5:4 C6:4 | F6:6 E6:2 C6:4 | D6:3 C6:1 A5:4 G5:4 | F5:12 |";

const char* const DeckCounter = "B5:12 A5:4 | G5:8 E5:8 | E5:8 D5:8 | B4:4 C5:4 D5:2 E5:2 G5:2 A5:2 |"
                                " B5:12 A5:4 | G5:8 B5:8 | C6:8 B5:4 A5:4 | B5:4 A5:4 G5:8 |"
                                " C6:8 A5:8 | G5:8 B5:8 | G5:4 F#5:4 E5:8 | A5:4 B5:4 C6:8 |"
                                " B5:12 A5:4 | G5:8 E5:8 | G5:4 A5:4 B5:8 | D6:4 C6:4 B5:8 |";

const char* const GoodKingCounter =
    "C#5:8 E5:8 | A5:8 G#5:4 B5:4 | A5:4 G#5:4 F#5:4 E5:4 | E5:4 C#5:4 E5:4 A5:4 |"
    " A5:4 G#5:4 A5:4 B5:4 | C#6:8 A5:4 F#5:4 | D5:4 B4:4 A4:4 B4:4 | C#5:4 E5:4 A5:4 E5:4 |"
    " C#5:8 D5:4 E5:4 | F#5:8 G#5:4 B5:4 | A5:4 B5:4 C#6:4 B5:4 | A5:4 F#5:4 E5:8 |";

// Each "-:4" rest leaves the first beat of its bar silent, where the tune sounds.
const char* const TannenbaumCounter = "C5:12 | -:4 C5:4 F5:4 | D5:4 C5:8 | E5:4 A4:8 |"
                                      " -:4 F5:4 F5:4 | E5:4 G5:4 E5:4 | D5:8 E5:4 | G5:4 F5:8 |"
                                      " C5:12 | -:4 C5:4 F5:4 | D5:4 C5:8 | E5:4 F5:8 |";

}   // namespace motifs
