#pragma once

// The carols as lead sheets in NoteText notation (melodies and chord
// changes), all public-domain tunes from before 1900, set in the keys this
// arrangement uses. Row counts assume 4 rows per beat: 16 rows make a 4/4
// bar, 12 rows a 3/4 bar.
namespace carols {

// "Jingle Bells" refrain in F major, sixteen 4/4 bars in two halves.
extern const char* const JingleBellsFirst;    // bars 1-8
extern const char* const JingleBellsSecond;   // bars 9-16
extern const char* const JingleBellsFirstChords;
extern const char* const JingleBellsSecondChords;

// "Deck the Halls" in G major: four lines of four 4/4 bars.
extern const char* const DeckTheHalls;
extern const char* const DeckTheHallsChords;

// "God Rest Ye Merry, Gentlemen" in E minor. The first phrase starts with a
// one-beat pickup (4 rows before the bar) and ends with the pickup of the
// second, which runs eight bars.
extern const char* const GodRestYeFirst;
extern const char* const GodRestYeFirstChords;
extern const char* const GodRestYeSecond;
extern const char* const GodRestYeSecondChords;
extern const char* const GodRestYeTidings;   // the closing "comfort and joy" bars
extern const char* const GodRestYeTidingsChords;

// "Good King Wenceslas" in A major: four lines of four 4/4 bars.
extern const char* const GoodKingLine1;
extern const char* const GoodKingLine2;
extern const char* const GoodKingLine3;
extern const char* const GoodKingLine4;
extern const char* const GoodKingChords;   // all four lines

// "We Wish You a Merry Christmas" in F major, 3/4: sixteen bars after a
// one-beat pickup (WeWishYouPickup, 4 rows before the first bar).
extern const char* const WeWishYouPickup;
extern const char* const WeWishYou;
extern const char* const WeWishYouChords;

// "O Tannenbaum" in F major, 3/4: twelve bars after a one-beat pickup
// (OTannenbaumPickup, 4 rows before the first bar).
extern const char* const OTannenbaumPickup;
extern const char* const OTannenbaum;
extern const char* const OTannenbaumChords;

}   // namespace carols
