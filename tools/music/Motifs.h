#pragma once

// Lines of this arrangement's own, in NoteText notation: the hook that the
// song keeps returning to, and the countermelodies set against two carols.
namespace motifs {

// The hook, in F major over two 4/4 bars: a leap up to the octave and a
// fall that stops on the second degree (a question), or on the tonic (the
// answer). Transposed to the key of wherever it returns.
extern const char* const HookQuestion;
extern const char* const HookAnswer;

// The hook in 3/4 for the closing waltz, four bars each.
extern const char* const WaltzHookQuestion;
extern const char* const WaltzHookAnswer;

// Over "Deck the Halls" (sixteen bars, G major): long notes while the tune
// runs, a run-up while it holds.
extern const char* const DeckCounter;

// Over "Good King Wenceslas" lines 2-4 (twelve bars, A major), moving
// against the tune.
extern const char* const GoodKingCounter;

// Over "O Tannenbaum" (twelve bars, F major), in the gaps of the tune.
extern const char* const TannenbaumCounter;

}   // namespace motifs
