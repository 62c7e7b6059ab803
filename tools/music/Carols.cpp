/*
 * Holds the carols' melodies and chord changes as note-text strings, one constant per phrase. The
 * bar lines split each string into bars; in every chord string each bar's lengths add up to 16
 * rows for the 4/4 tunes and 12 for the 3/4 ones. No chord string has a bar for a pickup, which is
 * written as a separate melody string or as a short first bar.
 */
#include "tools/music/Carols.h"

namespace carols {

// The first four bars match JingleBellsSecond; only bars 5 to 8 differ.
const char* const JingleBellsFirst = "A5:4 A5 A5:8 | A5:4 A5 A5:8 | A5:4 C6 F5:6 G5:2 | A5:16 |"
                                     " Bb5:4 Bb5 Bb5:6 Bb5:2 | Bb5:4 A5 A5 A5:2 A5 | A5:4 G5 G5 A5 | G5:8 C6:8 |";
const char* const JingleBellsSecond = "A5:4 A5 A5:8 | A5:4 A5 A5:8 | A5:4 C6 F5:6 G5:2 | A5:16 |"
                                      " Bb5:4 Bb5 Bb5 Bb5 | Bb5:4 A5 A5 A5:2 A5 | C6:4 C6 Bb5 G5 | F5:16 |";
// Both chord strings agree for five bars and part in the sixth, where the first half holds F for
// 12 rows and the second moves to D7.
const char* const JingleBellsFirstChords = "F:16 | F:8 Fmaj7:8 | F:16 | F:8 F7:8 | Bb:16 | Bb:4 F:12 | G7:16 | C7:16 |";
const char* const JingleBellsSecondChords =
    "F:16 | F:8 Fmaj7:8 | F:16 | F:8 F7:8 | Bb:16 | Bb:4 F:4 D7:8 | C7:16 | F:16 |";

const char* const DeckTheHalls =
    "D5:6 C5:2 B4:4 A4 | G4:4 A4 B4 G4 | A4:2 B4 C5 A4 B4:6 A4:2 | G4:4 F#4 G4:8 |"
    " D5:6 C5:2 B4:4 A4 | G4:4 A4 B4 G4 | A4:2 B4 C5 A4 B4:6 A4:2 | G4:4 F#4 G4:8 |"
    " A4:6 B4:2 C5:4 A4 | B4:6 C5:2 D5:4 A4 | B4:2 C#5 D5:4 E5:2 F#5 G5:4 | F#5:4 E5 D5:8 |"
    " D5:6 C5:2 B4:4 A4 | G4:4 A4 B4 G4 | E5:2 E5 E5 E5 D5:6 C5:2 | B4:4 A4 G4:8 |";
// The last line reharmonises its third bar with C and G/D, following the changed melody bar.
const char* const DeckTheHallsChords = "G:16 | G:8 Em:8 | Am:8 G:8 | G:4 D7:4 G:8 |"
                                       " G:16 | G:8 Em:8 | Am:8 G:8 | G:4 D7:4 G:8 |"
                                       " Am:16 | G:16 | Em:4 Bm:4 A7:8 | D:8 D7:8 |"
                                       " G:16 | G:8 Em:8 | C:8 G/D:8 | G/D:4 D7:4 G:8 |";

// Opens with a 4-row bar, the pickup, and closes with B4:4, the pickup into the second phrase.
const char* const GodRestYeFirst = "E4:4 | E4:4 B4 B4 A4 | G4 F#4 E4 D4 | E4 F#4 G4 A4 | B4:12 E4:4 |"
                                   " E4:4 B4 B4 A4 | G4 F#4 E4 D4 | E4 F#4 G4 A4 | B4:12 B4:4 |";
// Eight bars with no pickup bar, so it starts under the melody's first full bar.
const char* const GodRestYeFirstChords = "Em:16 | Em:4 D:4 C:4 Bm:4 | Am:4 D:4 G:4 D:4 | B7:12 Em:4 |"
                                         " Em:16 | Em:4 D:4 C:4 Bm:4 | Am:4 D:4 G:4 D:4 | B7:16 |";
const char* const GodRestYeSecond = "C5:4 A4 B4 C5 | D5 E5 B4 A4 | G4 E4 F#4 G4 | A4:8 G4:4 A4 |"
                                    " B4:8 C5:4 D5 | E5:4 B4 A4 G4 | F#4:4 E4 G4:2 F#4 E4 D#4 | E4:16 |";
const char* const GodRestYeSecondChords =
    "Am:16 | G:8 Em:4 Am:4 | Em:8 D:4 C:4 | D:8 C:4 D:4 | G:8 D7:8 | Em:8 Am:8 | Am6:8 B7:8 | Em:16 |";
// The same four bars as the last four of GodRestYeSecond, with matching chords.
const char* const GodRestYeTidings = "B4:8 C5:4 D5 | E5:4 B4 A4 G4 | F#4:4 E4 G4:2 F#4 E4 D#4 | E4:16 |";
const char* const GodRestYeTidingsChords = "G:8 D7:8 | Em:8 Am:8 | Am6:8 B7:8 | Em:16 |";

const char* const GoodKingLine1 = "A4:4 A4 A4 B4 | A4 A4 E4:8 | F#4:4 E4 F#4 G#4 | A4:8 A4:8 |";
// The second line repeats the first, so it points at the same string.
const char* const GoodKingLine2 = GoodKingLine1;
const char* const GoodKingLine3 = "E5:4 D5 C#5 B4 | C#5 B4 A4:8 | F#4:4 E4 F#4 G#4 | A4:8 A4:8 |";
const char* const GoodKingLine4 = "E4:4 E4 F#4 G#4 | A4 A4 B4:8 | E5:4 D5 C#5 B4 | A4:4 D5 A4:8 |";
// Sixteen bars, one chord string under all four lines.
const char* const GoodKingChords = "A:16 | A:8 E/G#:8 | F#m:4 E:4 D:4 E:4 | A:16 |"
                                   " A:16 | A:8 E/G#:8 | F#m:4 E:4 D:4 E:4 | A:16 |"
                                   " A:4 E7:4 A:4 E:4 | A:8 D:8 | Bm:4 E:4 D:4 E:4 | A:16 |"
                                   " A:8 D:4 E:4 | F#m:8 E:8 | A:4 E7:4 A:4 E:4 | A:4 D:4 A:8 |";

const char* const WeWishYouPickup = "C5:4";
const char* const WeWishYou = "F5:4 F5:2 G5 F5 E5 | D5:4 D5 D5 | G5:4 G5:2 A5 G5 F5 | E5:4 C5 C5 |"
                              " A5:4 A5:2 Bb5 A5 G5 | F5:4 D5 C5:2 C5 | D5:4 G5 E5 | F5:8 C5:4 |"
                              " F5:4 F5 F5 | E5:8 E5:4 | F5:4 E5 D5 | C5:8 G5:4 |"
                              " A5:4 G5 F5 | C6:4 C5 C5:2 C5 | D5:4 G5 E5 | F5:12 |";
// Sixteen 12-row bars; the pickup has no chord.
const char* const WeWishYouChords = "F:12 | Bb:12 | G7:12 | C7:12 | Dm:12 | Bb:12 | Gm7:8 C7:4 | F:12 |"
                                    " F:12 | C7:12 | Gm7:12 | F:8 C7:4 | Dm:12 | Bbadd9:8 C7:4 | Gm7:8 C7:4 | F:12 |";

const char* const OTannenbaumPickup = "C4:4";
// The eighth bar ends on C4:4, repeating the pickup before the third line.
const char* const OTannenbaum =
    "F4:3 F4:1 F4:4 G4:4 | A4:3 A4:1 A4:6 A4:2 | G4:2 A4:2 Bb4:4 E4:4 | G4:4 F4:4 C5:4 |"
    " C5:4 A4:4 D5:3 C5:1 | C5:3 Bb4:1 Bb4:6 Bb4:2 | Bb4:4 G4:4 C5:3 Bb4:1 | Bb4:3 A4:1 A4:4 C4:4 |"
    " F4:3 F4:1 F4:4 G4:4 | A4:3 A4:1 A4:6 A4:2 | G4:2 A4:2 Bb4:4 E4:4 | G4:4 F4:8 |";
// Twelve 12-row bars, matching the melody's twelve bars.
const char* const OTannenbaumChords = "F:12 | F:12 | Gm7:4 C7:8 | C7:4 F:8 |"
                                      " F:4 Dm:4 Bb:4 | C7:12 | Gm7:8 C7:4 | C7:4 F:8 |"
                                      " F:12 | F:12 | Gm7:4 C7:8 | C7:4 F:8 |";

}   // namespace carols
