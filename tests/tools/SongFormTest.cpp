// The song's form as the show needs it, checked on the composed score.

#include "tools/music/Arrangement.h"
#include "tools/music/Instruments.h"

#include <gtest/gtest.h>

namespace {

// Each scene of the show starts on a crash: the beat (2), the names (5),
// the title (7), the zoom (11), the plasma (19), its picture (21) and the
// scroller (24, again at every loop).
TEST(SongForm, EverySceneChangeLandsOnACrash)
{
    const ArrangedSong song = arrangeSong();
    for (int order : {2, 5, 7, 11, 19, 21, RestartOrder}) {
        const XmCell& cell = song.score.at(song.score.orderStart(order), CrashChannel);
        EXPECT_EQ(cell.instrument, Crash) << "order " << order;
        EXPECT_GE(cell.volume, 0x10 + 40) << "order " << order;
    }
}

}  // namespace
