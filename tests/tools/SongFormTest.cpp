// The song's form as the show needs it, checked on the composed score.

#include "tools/music/Arrangement.h"
#include "tools/music/Instruments.h"
#include "tools/music/Motifs.h"
#include "tools/music/NoteText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

const int XmNoteOffset = 11;   // MIDI pitch = XM note value + 11
const uint8_t TonePorta = 0x03;

const ArrangedSong& song()
{
    static const ArrangedSong arranged = arrangeSong();
    return arranged;
}

bool struck(const XmCell& cell)
{
    return cell.note != XmNoNote && cell.note != XmKeyOff && cell.instrument != 0;
}

// Each scene of the show starts on a crash: the beat (2), the names (5),
// the title (7), the zoom (11), the plasma (19), its picture (21) and the
// scroller (24, again at every loop).
TEST(SongForm, EverySceneChangeLandsOnACrash)
{
    for (int order : {2, 5, 7, 11, 19, 21, RestartOrder}) {
        const XmCell& cell = song().score.at(song().score.orderStart(order), CrashChannel);
        EXPECT_EQ(cell.instrument, Crash) << "order " << order;
        EXPECT_GE(cell.volume, 0x10 + 40) << "order " << order;
    }
}

// A waltz order with drums in it and nothing on its first beat floats; the
// kick marks the bar where the order starts.
TEST(SongForm, EveryClosingOrderWithDrumsStartsOnAKick)
{
    const Score& score = song().score;
    const int drums[] = {KickChannel, SnareChannel, HatChannel, ShakerChannel, CrashChannel};
    for (int order = RestartOrder; order < score.orderCount(); ++order) {
        int from = score.orderStart(order);
        int to = order + 1 < score.orderCount() ? score.orderStart(order + 1) : score.totalRows();
        bool hasDrums = false;
        for (int row = from; row < to; ++row)
            for (int channel : drums)
                hasDrums = hasDrums || struck(score.at(row, channel));
        if (hasDrums) {
            EXPECT_TRUE(struck(score.at(from, KickChannel))) << "order " << order;
        }
    }
}

struct LeadNote {
    int row;
    int pitch;   // MIDI; a scoop's strike counts as the note it glides into
};

std::vector<LeadNote> leadLine()
{
    const Score& score = song().score;
    std::vector<LeadNote> line;
    for (int row = 0; row < score.totalRows(); ++row) {
        const XmCell& cell = score.at(row, LeadChannel);
        if (struck(cell)) {
            line.push_back({row, cell.note + XmNoteOffset});
        } else if (cell.note != XmNoNote && cell.note != XmKeyOff && cell.effect == TonePorta && !line.empty()) {
            line.back().pitch = cell.note + XmNoteOffset;
        }
    }
    return line;
}

int orderOf(int row)
{
    int order = 0;
    while (order + 1 < song().score.orderCount() && song().score.orderStart(order + 1) <= row)
        ++order;
    return order;
}

int struckIn(int channel, int from, int to)
{
    int count = 0;
    for (int row = from; row < to; ++row)
        count += struck(song().score.at(row, channel));
    return count;
}

// The group's own hook (its leap to the octave and the fall) on the lead,
// with the harmony voice and the drums under it: people hum what the whole
// band plays. Once before the scroller, and once in every lap of it.
TEST(SongForm, HookIsPlayedByTheFullBandBeforeTheScrollerAndInEveryLap)
{
    std::vector<NoteEvent> hook = parseMelody(motifs::HookQuestion, 0, 0);
    const size_t shape = 7;   // F C A C F E C: the leap and the fall
    ASSERT_GE(hook.size(), shape);
    std::vector<LeadNote> line = leadLine();
    int before = 0, inLap = 0;
    for (size_t i = 0; i + shape <= line.size(); ++i) {
        bool matches = true;
        for (size_t k = 1; k < shape && matches; ++k)
            matches = line[i + k].pitch - line[i + k - 1].pitch == hook[k].pitch - hook[k - 1].pitch;
        if (!matches)
            continue;
        int from = line[i].row, to = line[i + shape - 1].row + 1;
        int harmony = struckIn(HarmonyChannel, from, to);
        int drums = struckIn(KickChannel, from, to) + struckIn(SnareChannel, from, to);
        std::printf("hook on the lead in order %d: %d harmony notes, %d kicks and snares\n", orderOf(from), harmony,
                    drums);
        if (harmony >= int(shape) / 2 && drums >= 2)
            ++(from < song().score.orderStart(RestartOrder) ? before : inLap);
    }
    EXPECT_GE(before, 1) << "no full-band hook in orders 0-23";
    EXPECT_GE(inLap, 1) << "no full-band hook in the closing lap";
}

}   // namespace
