/*
 * Turns chord plans, note text and step strings into XM cells in a shared Score. Chord changes are
 * kept in one list sorted by row, and chordAt and bassChordAt are the only ways the parts read
 * harmony, so every row a part touches needs a planned chord first. Many methods read back cells
 * written earlier: echo copies a source channel, harmony and scoops test other channels for
 * clashes, pad gliding reads the held pitch, and articulate and scoops rework a finished line.
 * Call order therefore matters: chords first, then the source parts, then shaping and echoes.
 * note, release and drum rests overwrite the whole cell.
 */
#include "tools/music/Arranger.h"

#include "tools/music/Instruments.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace {

const uint8_t Arpeggio = 0x00;
const uint8_t TonePortamento = 0x03;
const uint8_t VolumeSlide = 0x0A;
const uint8_t Extended = 0x0E;
const uint8_t RetriggerNote = 0x90;          // Extended, low nibble: every x ticks
const uint8_t NoteDelay = 0xD0;              // Extended, low nibble: the tick the note starts on
const uint8_t VolumeColumnSlideUp = 0x70;    // low nibble: volume added per tick
const uint8_t VolumeColumnFineDown = 0x80;   // low nibble: volume taken on the row's first tick
const uint8_t PortaUnitsPerSemitone = 16;    // tone portamento speed that moves a semitone per tick
const uint8_t GlideSpeed = 0x40;             // in linear periods: 4 semitones per tick, a quick legato
const int XmNoteOffset = 11;                 // XM note value = MIDI pitch - 11 (C-4 = middle C)
const int LowestBass = 36;                   // C2
const int PadLowest = 55;                    // G3, clear of the bass and the lead's low notes
const int PadHighest = 77;                   // F5
const int RowsPerBeat = 4;

// Example: MIDI 60 gives XM note 49; only pitches 12 to 107 fit the XM range 1 to 96, and any
// other pitch throws.
uint8_t xmNote(int pitch)
{
    int value = pitch - XmNoteOffset;
    if (value < 1 || value > 96)
        throw std::out_of_range("pitch " + std::to_string(pitch) + " outside the XM range");
    return uint8_t(value);
}

// A volume of 0 to 64 becomes 0x10 to 0x50, so 40 gives 0x38. A column byte of 0 means "no volume
// set", which swellIn, ramp and articulate test for when they look for free cells.
uint8_t volumeColumn(int volume)
{
    if (volume < 0 || volume > 64)
        throw std::invalid_argument("note volume " + std::to_string(volume) + " outside 0..64");
    return uint8_t(0x10 + volume);
}

// Empty cells and key-offs are not notes; glide cells without an instrument still count.
bool isNote(const XmCell& cell)
{
    return cell.note != XmNoNote && cell.note != XmKeyOff;
}

// Drums and shakers are struck on one note whatever they sound like.
bool isPitched(uint8_t instrument)
{
    return instrument == Bells || instrument == MusicBox || instrument == Bass || instrument == Pad ||
           instrument == DarkPad || instrument == Lead || instrument == Pluck;
}

bool semitoneApart(int a, int b)
{
    // Folds the interval into 0..11 whatever the octave or sign: a=61, b=72 gives -11, then 1,
    // which is true.
    int interval = ((a - b) % 12 + 12) % 12;
    return interval == 1 || interval == 11;
}

bool hasTone(const Chord& chord, int pitch)
{
    for (int tone : chord.tones)
        if ((chord.root + tone) % 12 == pitch % 12)
            return true;
    // A slash chord's bass counts as a chord tone too.
    return chord.bass == pitch % 12;
}

// A pitch outside the chord a semitone from one of its tones.
bool rubs(int pitch, const Chord& chord)
{
    // A chord tone never rubs, even when another tone of the chord is a semitone away, as a major
    // seventh is from the root.
    if (hasTone(chord, pitch))
        return false;
    for (int tone : chord.tones)
        if (semitoneApart(pitch, chord.root + tone))
            return true;
    return semitoneApart(pitch, chord.bass);
}

const int MajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
const int MinorScale[7] = {0, 2, 3, 5, 7, 8, 10};

// Moves a pitch by scale steps within the key. A pitch off the scale takes the degree just below
// it. Example: F major (tonic 5), pitch 69, steps -2: relative 64, octave 5, within 4, degree 2,
// target 0, so the result is 5 + 60 + 0 = 65.
int diatonicShift(int pitch, int steps, Key key)
{
    const int* scale = key.minor ? MinorScale : MajorScale;
    int relative = pitch - key.tonic;
    // Floor division for negative offsets: a relative of -1 gives octave -1 and a within of 11.
    int octave = (relative >= 0 ? relative : relative - 11) / 12;
    int within = relative - octave * 12;
    int degree = 0;
    for (int d = 0; d < 7; ++d)
        if (scale[d] <= within)
            degree = d;
    int target = degree + steps;
    // The same floor for degrees: a target of -1 gives targetOctave -1 and degree 6.
    int targetOctave = (target >= 0 ? target : target - 6) / 7;
    int targetDegree = target - targetOctave * 7;
    return key.tonic + (octave + targetOctave) * 12 + scale[targetDegree];
}

// The nearest chord tone a third to a sixth below `pitch`, or 0 if none.
int chordToneBelow(int pitch, const Chord& chord)
{
    // Distances run from 3 to 9 semitones, so the closest chord tone wins. A valid pitch is at
    // least 12, so 0 cannot be a real answer.
    for (int distance = 3; distance <= 9; ++distance)
        for (int tone : chord.tones)
            if ((chord.root + tone) % 12 == (pitch - distance) % 12)
                return pitch - distance;
    return 0;
}

// Pitches of the chord's three pad tones: with four tones the fifth is left out.
std::array<int, 3> padTones(const Chord& chord)
{
    // Tones are semitone offsets from the root. A four-tone chord drops the 7 when it has one,
    // otherwise its third entry: tones {0,4,7,11} become {0,4,11}.
    std::vector<int> tones = chord.tones;
    if (tones.size() > 3)
        tones.erase(std::find(tones.begin(), tones.end(), 7) != tones.end() ? std::find(tones.begin(), tones.end(), 7)
                                                                            : tones.begin() + 2);
    return {(chord.root + tones[0]) % 12, (chord.root + tones[1]) % 12, (chord.root + tones[2]) % 12};
}

// Tries every placement of the three pitch classes between G3 and F5. It sorts each one, rejects
// doubled pitches and spreads wider than 14 semitones, and keeps the voicing whose summed movement
// from the sorted previous voicing is smallest. On ties the first one found stays. If nothing
// qualifies, the previous voicing is returned unchanged.
std::array<int, 3> nearestVoicing(const std::array<int, 3>& classes, const std::array<int, 3>& previous)
{
    std::array<int, 3> best = previous;
    int bestCost = 1 << 30;
    for (int a = PadLowest; a <= PadHighest; ++a) {
        if (a % 12 != classes[0])
            continue;
        for (int b = PadLowest; b <= PadHighest; ++b) {
            if (b % 12 != classes[1])
                continue;
            for (int c = PadLowest; c <= PadHighest; ++c) {
                if (c % 12 != classes[2])
                    continue;
                std::array<int, 3> v = {a, b, c};
                std::sort(v.begin(), v.end());
                if (v[0] == v[1] || v[1] == v[2] || v[2] - v[0] > 14)
                    continue;
                int cost = std::abs(v[0] - previous[0]) + std::abs(v[1] - previous[1]) + std::abs(v[2] - previous[2]);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = v;
                }
            }
        }
    }
    return best;
}

}   // namespace

// Keeps a reference, so the Score must outlive the Arranger.
Arranger::Arranger(Score& target) : score(target) {}

bool Arranger::inSong(int row) const
{
    return row >= 0 && row < score.totalRows();
}

// Roots and bass notes are transposed modulo 12: Bb (10) plus 2 gives 0. The stable sort keeps
// entries added later after earlier ones that share a row, which is what lets chordAt's backward
// scan prefer them.
void Arranger::chords(int startRow, const std::string& text, int barRows, int transpose)
{
    std::vector<Chord> added = parseChords(text, startRow, barRows);
    for (Chord& chord : added) {
        chord.root = ((chord.root + transpose) % 12 + 12) % 12;
        chord.bass = ((chord.bass + transpose) % 12 + 12) % 12;
    }
    changes.insert(changes.end(), added.begin(), added.end());
    std::stable_sort(changes.begin(), changes.end(), [](const Chord& a, const Chord& b) { return a.row < b.row; });
}

// Scans from the back, so a later entry covering the same row wins. A row with no chord throws.
const Chord& Arranger::chordAt(int row) const
{
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
        if (it->row <= row && row < it->row + it->rows)
            return *it;
    throw std::logic_error("no chord at row " + std::to_string(row));
}

void Arranger::note(int row, int channel, int pitch, uint8_t instrument, int volume)
{
    XmCell& cell = score.at(row, channel);
    // The reset clears any effect left on the cell, such as a retrigger or a glide.
    cell = XmCell();
    cell.note = xmNote(pitch);
    cell.instrument = instrument;
    cell.volume = volumeColumn(volume);
}

void Arranger::release(int row, int channel)
{
    XmCell& cell = score.at(row, channel);
    cell = XmCell();
    cell.note = XmKeyOff;
}

// Accents use the absolute row, so a line that starts off a bar boundary shifts its accents.
// Example with volume 40 and barRows 16: row 16 gets 40, row 20 gets 35 and row 22 gets 30.
void Arranger::writeEvents(int channel, const std::vector<NoteEvent>& events, int barRows, uint8_t instrument,
                           int volume, int transpose)
{
    for (const NoteEvent& event : events) {
        if (event.pitch == NoteEvent::Rest) {
            release(event.row, channel);
            continue;
        }
        int accented = event.row % barRows == 0       ? volume
                       : event.row % RowsPerBeat == 0 ? volume * 7 / 8
                                                      : volume * 3 / 4;
        note(event.row, channel, event.pitch + transpose, instrument, accented);
    }
    // A key-off follows the last event only if that cell is empty, so a part already written
    // further on is not cut.
    if (!events.empty()) {
        int end = events.back().row + events.back().rows;
        if (inSong(end) && score.at(end, channel).empty())
            release(end, channel);
    }
}

void Arranger::melody(int channel, int startRow, const std::string& text, int barRows, uint8_t instrument, int volume,
                      int transpose)
{
    writeEvents(channel, parseMelody(text, startRow, barRows), barRows, instrument, volume, transpose);
}

void Arranger::harmony(int channel, int startRow, const std::string& text, int barRows, uint8_t instrument, int volume,
                       Key key, int steps, int transpose)
{
    std::vector<NoteEvent> events = parseMelody(text, startRow, barRows);
    for (NoteEvent& event : events) {
        if (event.pitch == NoteEvent::Rest)
            continue;
        event.pitch += transpose;
        const Chord& chord = chordAt(event.row);
        // Notes on the beat prefer the nearest chord tone below; off-beat notes, or notes with no
        // such tone, move by `steps` scale degrees.
        int below = event.row % RowsPerBeat == 0 ? chordToneBelow(event.pitch, chord) : 0;
        int chosen = below ? below : diatonicShift(event.pitch, steps, key);
        // A note held into a change, or into the bass's push, must fit
        // both chords: failing that, the chord tone below that does.
        for (int distance = 3; distance <= 9 && !fits(chosen, event.row, event.row + event.rows); ++distance)
            if (hasTone(chord, event.pitch - distance) &&
                fits(event.pitch - distance, event.row, event.row + event.rows))
                chosen = event.pitch - distance;
        event.pitch = chosen;
    }
    writeEvents(channel, events, barRows, instrument, volume, 0);
}

// The step string repeats from `from`. A '-' clears the cell, so silence wipes hits written
// earlier. Every hit is note 60, and a symbol with no Hit throws.
void Arranger::drums(int channel, int from, int to, const std::string& steps, std::initializer_list<Hit> hits)
{
    for (int row = from; row < to; ++row) {
        char symbol = steps[size_t(row - from) % steps.size()];
        if (symbol == '-') {
            score.at(row, channel) = XmCell();
            continue;
        }
        auto hit = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.symbol == symbol; });
        if (hit == hits.end())
            throw std::invalid_argument(std::string("drum step without a sound: ") + symbol);
        note(row, channel, 60, hit->instrument, hit->volume);
    }
}

// Off the beat, a chord that starts after `row` but by the next beat is taken early. Row 14 with a
// change at 16 gets the new chord; rows on a beat, or whose next beat is past the song's end, keep
// the current chord.
const Chord& Arranger::bassChordAt(int row) const
{
    int nextBeat = row - row % RowsPerBeat + RowsPerBeat;
    if (row % RowsPerBeat == 0 || !inSong(nextBeat))
        return chordAt(row);
    const Chord& coming = chordAt(nextBeat);
    return coming.row > row ? coming : chordAt(row);
}

// Lowercase symbols are ghost notes at 5/8 volume, and `symbol | 0x20` folds case for the switch.
// '^' keys off and '-' leaves the cell untouched.
void Arranger::bass(int channel, int from, int to, const std::string& steps, uint8_t instrument, int volume)
{
    for (int row = from; row < to; ++row) {
        char symbol = steps[size_t(row - from) % steps.size()];
        if (symbol == '-')
            continue;
        if (symbol == '^') {
            release(row, channel);
            continue;
        }
        const Chord& chord = bassChordAt(row);
        // Places the chord's bass in the octave from C2: bass 7 gives 43.
        int root = LowestBass + (chord.bass - LowestBass % 12 + 12) % 12;
        int chordRoot = LowestBass + (chord.root - LowestBass % 12 + 12) % 12;
        int pitch = root;
        switch (symbol | 0x20) {
        case 'r': break;
        case 'l': pitch = root - 12; break;
        case 'o': pitch = root + 12; break;
        case 'f': pitch = chordRoot + 7; break;
        case 't': pitch = chordRoot + chord.tones[1]; break;
        default: throw std::invalid_argument(std::string("bass step unknown: ") + symbol);
        }
        // Keeps every step but 'o' below the octave over the bass. For a chord with root 9 over
        // bass 0, root is 36, chordRoot 45, and 'f' gives 52, which drops to 40.
        if (pitch >= root + 12 && (symbol | 0x20) != 'o')
            pitch -= 12;
        bool ghost = symbol >= 'a' && symbol <= 'z';
        note(row, channel, pitch, instrument, ghost ? volume * 5 / 8 : volume);
    }
}

// Chords are voiced only at `from` and at chord changes. Without glideIn the first voicing swells
// in; after that, and from the start when gliding, a moved voice gets a tone-portamento cell so it
// slides on without a new strike. The sorted voicing puts the lowest pitch on voices[0]. All three
// voices are keyed off at `to` when it is in the song.
void Arranger::pad(const int (&voices)[3], int from, int to, uint8_t instrument, int volume, bool glideIn,
                   int swellRows)
{
    std::array<int, 3> current = {60, 64, 67};
    if (glideIn)
        for (int v = 0; v < 3; ++v)
            current[size_t(v)] = heldPitch(voices[v], from - 1, current[size_t(v)]);
    std::sort(current.begin(), current.end());
    bool started = false;
    for (int row = from; row < to; ++row) {
        const Chord& chord = chordAt(row);
        if (row != chord.row && row != from)
            continue;
        std::array<int, 3> next = nearestVoicing(padTones(chord), current);
        for (int v = 0; v < 3; ++v) {
            if (!started && !glideIn) {
                swellIn(row, voices[v], next[v], instrument, volume, swellRows);
            } else if (next[v] != current[v] || !started) {
                XmCell& cell = score.at(row, voices[v]);
                cell = XmCell();
                cell.note = xmNote(next[v]);
                cell.effect = TonePortamento;
                cell.param = GlideSpeed;
            }
        }
        current = next;
        started = true;
    }
    if (inSong(to))
        for (int voice : voices)
            release(to, voice);
}

// The first row gets volume/steps, then each later row up to row+steps-1 gets volume*step/steps if
// it has no note and no volume yet. Example: volume 22 over 32 steps starts at 0, gives 1 at step
// 2 and reaches 22.
void Arranger::swellIn(int row, int channel, int pitch, uint8_t instrument, int volume, int steps)
{
    note(row, channel, pitch, instrument, volume / steps);
    for (int step = 2; step <= steps && inSong(row + step - 1); ++step) {
        XmCell& cell = score.at(row + step - 1, channel);
        if (cell.note == XmNoNote && cell.volume == 0)
            cell.volume = volumeColumn(volume * step / steps);
    }
}

// Each digit indexes the chord tones in ascending order across the three octaves from `lowest`.
// For C major from 65, '0' is 67 and '1' is 72. A digit beyond the list makes at() throw.
void Arranger::arpeggio(int channel, int from, int to, const std::string& shape, int stepRows, int lowest,
                        uint8_t instrument, int volume)
{
    int step = 0;
    for (int row = from; row < to; row += stepRows, ++step) {
        char symbol = shape[size_t(step) % shape.size()];
        if (symbol == '-')
            continue;
        if (symbol < '0' || symbol > '9')
            throw std::invalid_argument(std::string("arpeggio step unknown: ") + symbol);
        const Chord& chord = chordAt(row);
        std::vector<int> pitches;
        for (int p = lowest; p < lowest + 36; ++p)
            for (int tone : chord.tones)
                if ((chord.root + tone) % 12 == p % 12 && std::find(pitches.begin(), pitches.end(), p) == pitches.end())
                    pitches.push_back(p);
        int pitch = pitches.at(size_t(symbol - '0'));
        note(row, channel, pitch, instrument, row % 4 == 0 ? volume : volume * 3 / 4);
    }
}

// Copies every non-empty source cell, key-offs included, `delay` rows later onto the target and
// overwrites what is there, even past `to`. A source note with no volume column counts as 64; 0x38
// (40) at level 0.5 becomes 20. Glide and key-off cells get no volume. Run it after the source is
// finished.
void Arranger::echo(int source, int target, int from, int to, int delay, double level)
{
    for (int row = from; row < to; ++row) {
        const XmCell& original = score.at(row, source);
        if (original.note == XmNoNote || !inSong(row + delay))
            continue;
        XmCell copy;
        copy.note = original.note;
        copy.instrument = original.instrument;
        // A glide or a delayed strike on the source glides or waits on the echo too.
        copy.effect = original.effect;
        copy.param = original.param;
        if (original.note != XmKeyOff && original.instrument != 0) {
            int volume = original.volume >= 0x10 && original.volume <= 0x50 ? original.volume - 0x10 : 64;
            copy.volume = volumeColumn(int(volume * level + 0.5));
        }
        score.at(row + delay, target) = copy;
    }
}

// The arpeggio effect cycles through root, third and top on every row. For a chord with tones
// 0,4,7,10 the param is 0x4A. With fewer tones the fallbacks are 7 and 12. The root is struck only
// at `from` and at chord changes, and the rows between are cleared but keep the effect.
void Arranger::chipChords(int channel, int from, int to, int lowest, uint8_t instrument, int volume)
{
    for (int row = from; row < to; ++row) {
        const Chord& chord = chordAt(row);
        int third = chord.tones.size() > 1 ? chord.tones[1] : 7;
        int top = chord.tones.size() > 3 ? chord.tones[3] : chord.tones.size() > 2 ? chord.tones[2] : 12;
        if (row == from || row == chord.row) {
            note(row, channel, lowest + (chord.root - lowest % 12 + 12) % 12, instrument, volume);
        } else {
            score.at(row, channel) = XmCell();
        }
        XmCell& cell = score.at(row, channel);
        cell.effect = Arpeggio;
        cell.param = uint8_t(std::min(third, 15) << 4 | std::min(top, 15));
    }
    if (inSong(to) && score.at(to, channel).empty())
        release(to, channel);
}

// Each later row retriggers every `ticks` ticks (clamped to 1..15) while its volume column (0x72)
// raises the volume by 2 per tick.
void Arranger::roll(int channel, int from, int to, int pitch, uint8_t instrument, int volume, int ticks)
{
    for (int row = from; row < to; ++row) {
        if (row == from) {
            note(row, channel, pitch, instrument, volume);
        } else {
            score.at(row, channel) = XmCell();
            score.at(row, channel).volume = uint8_t(VolumeColumnSlideUp | 2);
        }
        score.at(row, channel).effect = Extended;
        score.at(row, channel).param = uint8_t(RetriggerNote | std::clamp(ticks, 1, 15));
    }
}

// Slides only on the ticks after each row's first. Example: 8 rows at 6 ticks from 8 gives 40
// sliding ticks, so perTick is ceil(56/40) = 2, packed into the high nibble to slide up.
void Arranger::swell(int channel, int from, int to, int pitch, uint8_t instrument, int volume, int ticksPerRow)
{
    int start = volume;
    int slidingTicks = std::max(1, (to - from) * (ticksPerRow - 1));
    int perTick = std::clamp((64 - start + slidingTicks - 1) / slidingTicks, 1, 15);
    for (int row = from; row < to; ++row) {
        if (row == from)
            note(row, channel, pitch, instrument, volume);
        else
            score.at(row, channel) = XmCell();
        score.at(row, channel).effect = VolumeSlide;
        score.at(row, channel).param = uint8_t(perTick << 4);
    }
}

// Walks back until a key-off, which returns `otherwise`, or a note. A row of -1 also returns
// `otherwise`.
int Arranger::heldPitch(int channel, int row, int otherwise) const
{
    for (int back = row; back >= 0; --back) {
        const XmCell& cell = score.at(back, channel);
        if (cell.note == XmKeyOff)
            return otherwise;
        if (isNote(cell))
            return cell.note + XmNoteOffset;
    }
    return otherwise;
}

// Each row must suit both the chord in force and the bass's anticipated chord.
bool Arranger::fits(int pitch, int from, int to) const
{
    for (int row = from; row < to && inSong(row); ++row)
        if (rubs(pitch, chordAt(row)) || rubs(pitch, bassChordAt(row)))
            return false;
    return true;
}

// Counts until the next note, a key-off or the song's end; cells holding only a volume or an
// effect do not end the note. Always at least 1.
int Arranger::lengthOf(int row, int channel) const
{
    int length = 1;
    while (inSong(row + length) && !isNote(score.at(row + length, channel)) &&
           score.at(row + length, channel).note != XmKeyOff)
        ++length;
    return length;
}

bool Arranger::clashes(int pitch, int row, int channel) const
{
    if (rubs(pitch, chordAt(row)) || rubs(pitch, bassChordAt(row)))
        return true;
    // Checks the latest note in each other channel within 16 rows, stopping at a key-off or an
    // unpitched instrument's cell, since drums sound on one fixed note.
    for (int other = 0; other < score.channels(); ++other) {
        if (other == channel)
            continue;
        // The last note within a bar before `row`, if it was not let go.
        for (int back = row; back >= 0 && back > row - 16; --back) {
            const XmCell& cell = score.at(back, other);
            if (cell.note == XmKeyOff || (cell.instrument != 0 && !isPitched(cell.instrument)))
                break;
            if (isNote(cell)) {
                if (semitoneApart(pitch, cell.note + XmNoteOffset))
                    return true;
                break;
            }
        }
    }
    return false;
}

// Scoops only on-beat notes with an instrument and no effect that are at least minRows long. Row 0
// is skipped because the strike lands on the row before. The glide cell carries an effect, so a
// second pass leaves the note alone.
void Arranger::scoops(int channel, int from, int to, int minRows, int ticksPerRow)
{
    const int depths[] = {2, 1, 3};   // semitones below, in order of preference
    for (int row = std::max(from, 1); row < to; ++row) {
        XmCell& cell = score.at(row, channel);
        if (!isNote(cell) || cell.instrument == 0 || cell.effect || cell.param || row % RowsPerBeat != 0)
            continue;
        // The row before must be free, or only let the note before go.
        const XmCell& before = score.at(row - 1, channel);
        // A bare key-off counts as free, so articulate's releases, written before this in phrase,
        // do not block a scoop.
        bool free = before.empty() || (before.note == XmKeyOff && before.volume == 0 && before.effect == 0);
        if (lengthOf(row, channel) < minRows || !free)
            continue;
        int pitch = cell.note + XmNoteOffset;
        for (int depth : depths) {
            if (clashes(pitch - depth, row, channel))
                continue;
            // Struck on the last tick of the row before, the target set on
            // the beat and reached in two steps.
            XmCell& strike = score.at(row - 1, channel);
            strike = cell;
            strike.note = xmNote(pitch - depth);
            strike.effect = Extended;
            strike.param = uint8_t(NoteDelay | (ticksPerRow - 1));
            XmCell glide;
            glide.note = cell.note;
            glide.effect = TonePortamento;
            // depth*8 units per tick reaches the target in two ticks: a depth of 2 gives param 16,
            // one semitone per tick.
            glide.param = uint8_t(depth * PortaUnitsPerSemitone / 2);
            // The glide has no instrument or volume, so the note keeps the strike's volume.
            cell = glide;
            break;
        }
    }
}

void Arranger::articulate(int channel, int from, int to, int longRows)
{
    for (int row = from; row < to; ++row) {
        const XmCell& cell = score.at(row, channel);
        if (!isNote(cell) || cell.instrument == 0)
            continue;
        int length = lengthOf(row, channel);
        int end = row + length;
        bool followed = inSong(end) && isNote(score.at(end, channel));
        // A beat-long note followed at once by another is cut early: at half a beat when the pitch
        // repeats, at three quarters otherwise. A note at row 16 repeated at row 20 keys off at
        // 18.
        if (length == RowsPerBeat && followed) {
            const XmCell& next = score.at(end, channel);
            bool samePitch = next.note == cell.note;
            release(row + (samePitch ? RowsPerBeat / 2 : RowsPerBeat * 3 / 4), channel);
        } else if (length >= longRows) {
            // Long notes lose half their volume over the rows after their first beat, through fine
            // slides on cells whose volume is unset. Example: volume 60 held 8 rows gives steps of
            // 7, 8, 7 and 8 on rows +4 to +7.
            int volume = cell.volume >= 0x10 && cell.volume <= 0x50 ? cell.volume - 0x10 : 64;
            int fading = length - RowsPerBeat;
            int lost = 0;
            for (int step = 1; step <= fading; ++step) {
                int due = volume / 2 * step / fading;
                XmCell& later = score.at(row + RowsPerBeat - 1 + step, channel);
                if (due > lost && later.volume == 0) {
                    later.volume = uint8_t(VolumeColumnFineDown | std::min(15, due - lost));
                    lost = due;
                }
            }
        }
        // Jumps to the note's last row, so the loop's increment lands on the next note or key-off.
        row = end - 1;
    }
}

void Arranger::ramp(std::initializer_list<int> channels, int from, int to, int fromVolume, int toVolume)
{
    for (int channel : channels)
        for (int row = from; row < to; ++row) {
            XmCell& cell = score.at(row, channel);
            if (cell.note != XmNoNote || cell.volume != 0)
                continue;
            // Cells with a note or a volume are left alone. The others get a straight line that
            // reaches toVolume on the last row: 22 to 44 over 32 rows gives 22, then up to 44.
            cell.volume = volumeColumn(fromVolume + (toVolume - fromVolume) * (row - from + 1) / (to - from));
        }
}
