/*
 * Plays the composed module through MikMod's software mixer with the nosound driver, records what
 * each song position sounded like, and checks the song's length, its wrap, clipping and
 * audibility. SetUpTestSuite composes the bytes once and initialises the library. load parses
 * those bytes, and render plays 360 seconds while sampling the song position before every chunk.
 * played runs render on its first call and caches the result, so the tests that use it share one
 * render. TearDownTestSuite frees the bytes and the cached playback.
 */
#include "tools/music/ModuleComposer.h"

#include <gtest/gtest.h>
#include <mikmod.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

const int MixRate = 44100;
// Each chunk's samples are credited to the position that was current when the chunk began, so
// first-entry times are exact only to within one chunk.
const int ChunkFrames = 256;          // position sampling resolution, about 6 ms
const double RenderSeconds = 360.0;   // past the end of the song and its wrap
const int ScrollerOrder = 24;

// What the player made of one song position while it played.
struct OrderPlayback {
    // Stays negative for a position the render never entered.
    double firstSecond = -1.0;
    double sumSquares = 0.0;
    long samples = 0;

    // With no samples the result is 0 rather than a division by zero, so an order that was never
    // reached fails the audibility test.
    double rms() const { return samples ? std::sqrt(sumSquares / double(samples)) : 0.0; }
};

struct Playback {
    std::vector<OrderPlayback> orders;
    std::vector<int> positionsInOrder;   // each song position as it was entered
    int peak = 0;
    int longestFullScaleRun = 0;   // consecutive samples pinned at full scale
};

// Loads and plays the module the way the demo does: MikMod's software mixer
// at 44100 Hz, 16-bit stereo, no interpolation, library volume 96, player
// volume 60, wrap on so the song restarts at its restart position.
class ModuleComposerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        bytes = new std::vector<uint8_t>(composeModule());
        MikMod_RegisterAllLoaders();
        // The nosound driver outputs nothing; render pulls mixed samples itself with
        // VC_WriteBytes.
        MikMod_RegisterDriver(&drv_nos);
        md_mode = DMODE_STEREO | DMODE_16BITS | DMODE_SOFT_MUSIC;
        md_mixfreq = MixRate;
        md_volume = 96;
        md_musicvolume = 128;
        md_pansep = 128;
        md_reverb = 0;
        // MikMod_Init returns 0 on success; ready gates MikMod_Exit and the load test's first
        // assertion.
        ready = MikMod_Init("") == 0;
    }

    static void TearDownTestSuite()
    {
        if (ready)
            MikMod_Exit();
        delete bytes;
        delete playback;
    }

    static MODULE* load()
    {
        // 16 is the most channels the loader may allocate for the module.
        return Player_LoadMem(reinterpret_cast<const char*>(bytes->data()), int(bytes->size()), 16, 0);
    }

    static const Playback& played()
    {
        if (!playback)
            playback = new Playback(render());
        return *playback;
    }

    static Playback render()
    {
        Playback result;
        MODULE* module = load();
        if (!module)
            return result;
        // One entry per song position; the at() below throws if the player reports a position
        // outside this range.
        result.orders.resize(module->numpos);
        module->wrap = 1;
        Player_Start(module);
        Player_SetVolume(60);
        std::vector<int16_t> chunk(ChunkFrames * 2);
        int run = 0;
        for (long frame = 0; frame < long(RenderSeconds * MixRate); frame += ChunkFrames) {
            int position = module->sngpos;
            if (result.positionsInOrder.empty() || result.positionsInOrder.back() != position)
                result.positionsInOrder.push_back(position);
            OrderPlayback& order = result.orders.at(size_t(position));
            if (order.firstSecond < 0.0)
                order.firstSecond = double(frame) / MixRate;
            // The length is in bytes: 256 frames × 2 channels × 2 bytes = 1024.
            VC_WriteBytes(reinterpret_cast<SBYTE*>(chunk.data()), ULONG(chunk.size() * 2));
            for (int16_t sample : chunk) {
                int magnitude = std::abs(int(sample));
                result.peak = std::max(result.peak, magnitude);
                // Interleaved left and right samples form a single sequence, so a run can span
                // both channels; -32768 also counts, since its magnitude is 32768.
                run = magnitude >= 32767 ? run + 1 : 0;
                result.longestFullScaleRun = std::max(result.longestFullScaleRun, run);
                order.sumSquares += double(sample) * double(sample);
                ++order.samples;
            }
        }
        Player_Stop();
        Player_Free(module);
        return result;
    }

    static std::vector<uint8_t>* bytes;
    static Playback* playback;
    static bool ready;
};

std::vector<uint8_t>* ModuleComposerTest::bytes = nullptr;
Playback* ModuleComposerTest::playback = nullptr;
bool ModuleComposerTest::ready = false;

TEST_F(ModuleComposerTest, ComposesTheSameBytesOnEveryCall)
{
    EXPECT_EQ(composeModule(), *bytes);
}

TEST_F(ModuleComposerTest, LoadsAsAnXmWithinThePlayersLimits)
{
    ASSERT_TRUE(ready) << MikMod_strerror(MikMod_errno);
    MODULE* module = load();
    ASSERT_NE(module, nullptr) << MikMod_strerror(MikMod_errno);
    EXPECT_GE(module->numpos, 26);
    EXPECT_GE(module->reppos, ScrollerOrder);
    EXPECT_LT(module->reppos, module->numpos);
    EXPECT_LE(module->numchn, 16);
    EXPECT_GE(module->numins, 8);
    Player_Free(module);
}

// Timed by the player itself, so speed and tempo changes inside the song
// count as the demo will hear them.
TEST_F(ModuleComposerTest, OpeningThroughFirstScrollerOrderLastsTwoToFourMinutes)
{
    const Playback& playback = played();
    ASSERT_GT(playback.orders.size(), size_t(ScrollerOrder + 1));
    // Position 25 first starting is the moment order 24, the first scroller order, has finished.
    double end = playback.orders[ScrollerOrder + 1].firstSecond;
    EXPECT_GE(end, 120.0);
    EXPECT_LE(end, 240.0);
    // Strictly increasing first-entry times show that positions 0 through 25 were first entered in
    // order.
    for (int order = 1; order <= ScrollerOrder + 1; ++order)
        EXPECT_GT(playback.orders[order].firstSecond, playback.orders[order - 1].firstSecond) << order;
}

TEST_F(ModuleComposerTest, WrapsIntoTheScrollerAndNeverReplaysTheOpening)
{
    const std::vector<int>& positions = played().positionsInOrder;
    ASSERT_FALSE(positions.empty());
    auto last = std::max_element(positions.begin(), positions.end());
    ASSERT_EQ(*last, int(played().orders.size()) - 1) << "the song did not reach its end";
    // The first position after the song's last order that is lower than it is the jump made by the
    // wrap.
    auto wrapped = std::find_if(last, positions.end(), [&](int p) { return p < *last; });
    ASSERT_NE(wrapped, positions.end()) << "the song stopped instead of wrapping";
    EXPECT_GE(*wrapped, ScrollerOrder);
    // From the first time the scroller order is entered onward, no earlier position may appear in
    // the sequence.
    auto scroller = std::find(positions.begin(), positions.end(), ScrollerOrder);
    EXPECT_TRUE(std::all_of(scroller, positions.end(), [](int p) { return p >= ScrollerOrder; }));
}

TEST_F(ModuleComposerTest, MixesWithoutClipping)
{
    const Playback& playback = played();
    ASSERT_FALSE(playback.orders.empty());
    EXPECT_LT(playback.peak, 32000);
    EXPECT_LT(playback.longestFullScaleRun, 2);
}

TEST_F(ModuleComposerTest, EveryOrderIsAudible)
{
    // 1% of full scale is about 327.7 sample units.
    const double floor = 32768.0 * 0.01;   // -40 dBFS
    const Playback& playback = played();
    ASSERT_FALSE(playback.orders.empty());
    for (size_t order = 0; order < playback.orders.size(); ++order)
        EXPECT_GT(playback.orders[order].rms(), floor) << "order " << order;
}

}   // namespace
