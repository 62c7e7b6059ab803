#pragma once

#include "tools/music/NoteText.h"
#include "tools/music/Score.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// A key, for harmonising a melody in thirds or sixths within its scale.
struct Key {
    int tonic;    // pitch class
    bool minor;   // natural minor when true, major otherwise
};

// What one character of a drum step string plays.
struct Hit {
    char symbol;
    uint8_t instrument;
    int volume;   // 0..64
};

// Writes the parts of the arrangement into a Score: melodies from note text,
// and bass, pads, arpeggios, drums and echoes derived from the chord track.
// Rows are absolute; volumes are the note volumes the player uses, 0..64
// (a louder one is a mistake in the arrangement and throws
// std::invalid_argument). Later writes replace earlier ones.
class Arranger {
public:
    explicit Arranger(Score& score);

    // Chord changes from `startRow` on, moved by `transpose` semitones; the
    // pads, bass lines and arpeggios follow them.
    void chords(int startRow, const std::string& text, int barRows, int transpose = 0);

    // A melody in NoteText notation, `volume` on the bar's first beat, 7/8
    // of it on the other beats and 3/4 between them; rests and the end of
    // the line release the note.
    void melody(int channel, int startRow, const std::string& text, int barRows, uint8_t instrument, int volume,
                int transpose = 0);

    // A second voice under the melody: on the beat the nearest tone of the
    // chord a third to a sixth below; between beats the melody moved `steps`
    // degrees within `key` (-2 = a third below). A note that would sit a
    // semitone from a chord it sounds over (or from one the bass pushes
    // into) takes the nearest chord tone below that fits them all.
    void harmony(int channel, int startRow, const std::string& text, int barRows, uint8_t instrument, int volume,
                 Key key, int steps, int transpose = 0);

    // Repeats `steps` over [from, to), one character per row, replacing what
    // the channel held there; '-' leaves the row empty.
    void drums(int channel, int from, int to, const std::string& steps, std::initializer_list<Hit> hits);

    // A bass line over [from, to): per row 'R' root, 'F' fifth, 'O' octave,
    // 'T' third, 'L' the root an octave down; lower case for ghost notes;
    // '^' releases; '-' plays nothing. Pitches follow the chord track; a
    // note off the beat pushes the chord that the next beat brings.
    void bass(int channel, int from, int to, const std::string& steps, uint8_t instrument, int volume);

    // Three-voice chords over [from, to) on `voices`, swelling in over the
    // first `swellRows` rows, each change moved to the nearest voicing and
    // glided into without a new attack; released at `to`. With `glideIn`
    // the first chord too glides, from whatever the voices were holding and
    // at their volume (a loop that returns into its own start).
    void pad(const int (&voices)[3], int from, int to, uint8_t instrument, int volume, bool glideIn = false,
             int swellRows = 4);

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

    // Every note over [from, to) on `channel` that starts on a beat and
    // lasts at least `minRows` is scooped: struck on the last tick before
    // its beat (rows of `ticksPerRow` ticks) a whole tone low, or a
    // semitone or a minor third where the whole tone would rub against the
    // chord or another voice, and slid up onto its pitch by the beat's
    // third tick. A note with no free tick before it stays as it is.
    void scoops(int channel, int from, int to, int minRows, int ticksPerRow);

    // Plays the notes over [from, to) on `channel` as a singer would: a
    // quarter note followed at once by another is let go early (after half
    // its length before the same pitch, after three quarters otherwise),
    // and a note of `longRows` or more fades to half its volume after its
    // first beat.
    void articulate(int channel, int from, int to, int longRows);

    // Broken chords over [from, to): one note every `stepRows` rows, the
    // characters of `shape` ('0'..'9') choosing chord tones counted upward
    // from `lowest`; '-' rests.
    void arpeggio(int channel, int from, int to, const std::string& shape, int stepRows, int lowest, uint8_t instrument,
                  int volume);

    // Copies the notes of `source` over [from, to) onto `target`, `delay`
    // rows later and at `level` times their volume.
    void echo(int source, int target, int from, int to, int delay, double level);

    // Takes the notes held on `channels` from `fromVolume` to `toVolume` over
    // [from, to), a step on every row whose volume column is free and that
    // starts no note (a glide's column restates the pan).
    void ramp(std::initializer_list<int> channels, int from, int to, int fromVolume, int toVolume);

    void note(int row, int channel, int pitch, uint8_t instrument, int volume);
    void release(int row, int channel);

    const Chord& chordAt(int row) const;
    const std::vector<Chord>& chordTrack() const { return changes; }

private:
    const Chord& bassChordAt(int row) const;
    // A note that reaches `volume` in steps over its first `rows` rows.
    void swellIn(int row, int channel, int pitch, uint8_t instrument, int volume, int rows);
    void writeEvents(int channel, const std::vector<NoteEvent>& events, int barRows, uint8_t instrument, int volume,
                     int transpose);
    bool inSong(int row) const;
    // Rows from a note struck at `row` until the channel's next event.
    int lengthOf(int row, int channel) const;
    // The pitch `channel` sounds at `row` (a glide's target included), or
    // `otherwise` when it is silent there.
    int heldPitch(int channel, int row, int otherwise) const;
    // Whether `pitch` stays clear of the chords over [from, to) and of those
    // the bass pushes there: no semitone against any of their tones.
    bool fits(int pitch, int from, int to) const;
    // Whether `pitch` sits a semitone from the chord at `row`, from the one
    // the bass pushes there, or from any other voice sounding there.
    bool clashes(int pitch, int row, int channel) const;

    Score& score;
    std::vector<Chord> changes;   // sorted by row
};
