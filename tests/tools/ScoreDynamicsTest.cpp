// Dynamics and articulation as written in the composed score: how loud each
// note is struck, and what the lead does to a note after striking it.

#include "tools/music/Arrangement.h"
#include "tools/music/Instruments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

const int Beat = 4;
const uint8_t PortaUp = 0x01;
const uint8_t PortaDown = 0x02;
const uint8_t TonePorta = 0x03;
const uint8_t Vibrato = 0x04;
const uint8_t Extended = 0x0E;
const uint8_t NoteCut = 0xC;     // Extended, high nibble of the parameter
const uint8_t NoteDelay = 0xD;   // Extended, high nibble of the parameter

const ArrangedSong& song()
{
    static const ArrangedSong arranged = arrangeSong();
    return arranged;
}

bool struck(const XmCell& cell)
{
    return cell.note != XmNoNote && cell.note != XmKeyOff && cell.instrument != 0;
}

bool glides(const XmCell& cell)
{
    return cell.note != XmNoNote && cell.note != XmKeyOff && cell.instrument == 0 && cell.effect == TonePorta;
}

// A struck note's volume: the volume column's, else the sample's own (64).
int volumeOf(const XmCell& cell)
{
    return cell.volume >= 0x10 && cell.volume <= 0x50 ? cell.volume - 0x10 : 64;
}

bool delayed(const XmCell& cell)
{
    return cell.effect == Extended && cell.param >> 4 == NoteDelay;
}

// The accents and section dynamics of the source reach the file: a note
// volume multiplied past 64 and capped there left one level for most notes.
TEST(ScoreDynamics, NoChannelStrikesMostOfItsNotesAtFullVolume)
{
    const Score& score = song().score;
    for (int channel = 0; channel < score.channels(); ++channel) {
        int notes = 0, full = 0;
        for (int row = 0; row < score.totalRows(); ++row) {
            const XmCell& cell = score.at(row, channel);
            if (!struck(cell))
                continue;
            ++notes;
            full += volumeOf(cell) == 64;
        }
        if (notes == 0)
            continue;
        double share = double(full) / double(notes);
        std::printf("channel %2d: %3d of %4d notes at 64 (%.0f%%)\n", channel, full, notes, 100.0 * share);
        EXPECT_LE(share, 0.25) << "channel " << channel;
    }
}

// On-beat lead notes lean; the ones between the beats give way. A scoop is
// struck a tick before its beat and belongs to it.
TEST(ScoreDynamics, LeadNotesOffTheBeatAreStruckSofter)
{
    const Score& score = song().score;
    double on = 0.0, off = 0.0;
    int onCount = 0, offCount = 0;
    for (int row = 0; row < score.totalRows(); ++row) {
        const XmCell& cell = score.at(row, LeadChannel);
        if (!struck(cell))
            continue;
        int beatRow = delayed(cell) ? row + 1 : row;
        if (beatRow % Beat == 0) {
            on += volumeOf(cell);
            ++onCount;
        } else {
            off += volumeOf(cell);
            ++offCount;
        }
    }
    ASSERT_GT(onCount, 0);
    ASSERT_GT(offCount, 0);
    double lean = 20.0 * std::log10((on / onCount) / (off / offCount));
    std::printf("lead: %d notes on the beat, %d off it; off-beat notes %.2f dB softer\n", onCount, offCount, lean);
    EXPECT_GE(lean, 1.2);
}

// What the lead does to a note after striking it, one kind at a time: a
// bend (a scoop from below, a slide), a vibrato, a fade or swell, a cut
// short (a note cut, or a key-off shortly before the next note), a strike
// off the grid, an arpeggio, a retrigger.
std::set<std::string> gesturesOf(const XmCell& cell, const XmCell& next)
{
    std::set<std::string> kinds;
    uint8_t sub = cell.param >> 4;
    switch (cell.effect) {
    case PortaUp:
    case PortaDown:
    case TonePorta: kinds.insert("bend"); break;
    case Vibrato: kinds.insert("vibrato"); break;
    case 0x05:
    case 0x06:
    case 0x0A: kinds.insert("fade"); break;
    case 0x00:
        if (cell.param)
            kinds.insert("arpeggio");
        break;
    case Extended:
        if (sub == 0x1 || sub == 0x2)
            kinds.insert("bend");
        else if (sub == 0xA || sub == 0xB)
            kinds.insert("fade");
        else if (sub == NoteCut)
            kinds.insert("cut");
        else if (sub == NoteDelay)
            kinds.insert(glides(next) ? "bend" : "off the grid");
        else if (sub == 0x9)
            kinds.insert("retrigger");
        break;
    case 0x1B: kinds.insert("retrigger"); break;
    default: break;   // panning, speed and the rest are no articulation
    }
    if (cell.volume >= 0x60 && cell.volume < 0xA0)
        kinds.insert("fade");
    else if (cell.volume >= 0xA0 && cell.volume < 0xC0)
        kinds.insert("vibrato");
    else if (cell.volume >= 0xF0)
        kinds.insert("bend");
    return kinds;
}

// Each kind counts once per note, however many rows carry it.
TEST(ScoreDynamics, LeadArticulatesItsNotes)
{
    const Score& score = song().score;
    const int rows = score.totalRows();
    int notes = 0, gestures = 0;
    std::map<std::string, int> byKind;
    for (int row = 0; row < rows; ++row) {
        const XmCell& cell = score.at(row, LeadChannel);
        if (!struck(cell))
            continue;
        ++notes;
        std::set<std::string> kinds;
        int end = row + 1;
        while (end < rows && !struck(score.at(end, LeadChannel)))
            ++end;
        for (int r = row; r < end; ++r) {
            const XmCell& here = score.at(r, LeadChannel);
            const XmCell& next = r + 1 < rows ? score.at(r + 1, LeadChannel) : XmCell();
            std::set<std::string> found = gesturesOf(here, next);
            kinds.insert(found.begin(), found.end());
            // A key-off less than a beat before the next note shortens this one.
            if (here.note == XmKeyOff && end < rows && end - r < Beat)
                kinds.insert("cut");
        }
        for (const std::string& kind : kinds)
            ++byKind[kind];
        gestures += int(kinds.size());
    }
    ASSERT_GT(notes, 0);
    double perHundred = 100.0 * gestures / notes;
    std::printf("lead: %d notes, %d expressive effects (%.1f per 100 notes):", notes, gestures, perHundred);
    for (const auto& [kind, count] : byKind)
        std::printf(" %s %d", kind.c_str(), count);
    std::printf("\n");
    EXPECT_GE(perHundred, 30.0);
}

}   // namespace
