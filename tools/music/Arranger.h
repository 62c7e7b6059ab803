#pragma once

#include "tools/music/NoteText.h"
#include "tools/music/Score.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// A key, for harmonising a melody in thirds or sixths within its scale.
struct Key {
    int tonic;   // pitch class
    bool minor;  // natural minor when true, major otherwise
};

// What one character of a drum step string plays.
struct Hit {
    char symbol;
    uint8_t instrument;
    int volume;  // 0..64
};

// Writes the parts of the arrangement into a Score: melodies from note text,
// and bass, pads, arpeggios, drums and echoes derived from the chord track.
// Rows are absolute; volumes are 0..64. Later writes replace earlier ones.
class Arranger {
public:
    // Every note volume is multiplied by `mixGain` (and capped at 64).
    Arranger(Score& score, double mixGain);

    // Chord changes from `startRow` on; the pads, bass lines and arpeggios
    // follow them.
    void chords(int startRow, const std::string& text, int barRows);

    // A melody in NoteText notation. Notes off the beat are played a little
    // softer; rests and the end of the line release the note.
    void melody(int channel, int startRow, const std::string& text, int barRows, uint8_t instrument,
                int volume, int transpose = 0);

    // A second voice under the melody: on the beat the nearest tone of the
    // chord a third to a sixth below; between beats the melody moved `steps`
    // degrees within `key` (-2 = a third below).
    void harmony(int channel, int startRow, const std::string& text, int barRows, uint8_t instrument,
                 int volume, Key key, int steps, int transpose = 0);

    // Repeats `steps` over [from, to), one character per row, replacing what
    // the channel held there; '-' leaves the row empty.
    void drums(int channel, int from, int to, const std::string& steps, std::initializer_list<Hit> hits);

    // A bass line over [from, to): per row 'R' root, 'F' fifth, 'O' octave,
    // 'T' third, 'L' the root an octave down; lower case for ghost notes;
    // '^' releases; '-' plays nothing. Pitches follow the chord track; a
    // note off the beat pushes the chord that the next beat brings.
    void bass(int channel, int from, int to, const std::string& steps, uint8_t instrument, int volume);

    // Three-voice chords over [from, to) on `voices`, swelling in over the
    // first rows, each change moved to the nearest voicing and glided into
    // without a new attack; released at `to`. With `glideIn` the first chord
    // too glides, from whatever the voices were holding (a loop that returns
    // into its own start).
    void pad(const int (&voices)[3], int from, int to, uint8_t instrument, int volume, bool glideIn = false);

    // The chord track as a tracker plays chords on one voice: the root at or
    // above `lowest`, struck at each change, with the arpeggio effect
    // cycling root, third and fifth (or seventh) on every tick.
    void chipChords(int channel, int from, int to, int lowest, uint8_t instrument, int volume);

    // One note at `from` retriggered every `ticks` ticks until `to`, its
    // volume sliding up from `volume`: a drum roll that rises into `to`.
    void roll(int channel, int from, int to, int pitch, uint8_t instrument, int volume, int ticks);

    // One note at `from` swelling from `volume` to full by `to` with the
    // volume-slide effect (a cymbal played backwards, for example).
    void swell(int channel, int from, int to, int pitch, uint8_t instrument, int volume, int ticksPerRow);

    // Every note over [from, to) on `channel` that lasts at least `minRows`
    // is struck `below` semitones flat and slides up to its pitch on the
    // next row.
    void scoops(int channel, int from, int to, int minRows, int below);

    // Broken chords over [from, to): one note every `stepRows` rows, the
    // characters of `shape` ('0'..'9') choosing chord tones counted upward
    // from `lowest`; '-' rests.
    void arpeggio(int channel, int from, int to, const std::string& shape, int stepRows, int lowest,
                  uint8_t instrument, int volume);

    // Copies the notes of `source` over [from, to) onto `target`, `delay`
    // rows later and at `level` times their volume.
    void echo(int source, int target, int from, int to, int delay, double level);

    void note(int row, int channel, int pitch, uint8_t instrument, int volume);
    void release(int row, int channel);

    const Chord& chordAt(int row) const;
    const std::vector<Chord>& chordTrack() const { return changes; }

private:
    const Chord& bassChordAt(int row) const;
    // A note that reaches `volume` in steps over its first rows.
    void swellIn(int row, int channel, int pitch, uint8_t instrument, int volume);
    void writeEvents(int channel, const std::vector<NoteEvent>& events, uint8_t instrument, int volume,
                     int transpose);
    bool inSong(int row) const;

    Score& score;
    double gain;
    std::vector<Chord> changes;  // sorted by row
};
