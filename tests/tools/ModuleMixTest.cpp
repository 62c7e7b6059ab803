// The composed module measured as the demo mixes it: ten minutes through
// libmikmod without interpolation at player volume 60, metered with
// libebur128 (integrated loudness per order, true peak) and in short windows.

#include "tests/tools/DemoMixer.h"
#include "tools/music/Arrangement.h"
#include "tools/music/ModuleComposer.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const double RenderSeconds = 600.0;  // ten minutes of the scroller's worst case
const int ChunkFrames = 256;         // song position resolution, about 6 ms
const int ShortChunks = 8;           // a short RMS window, 46 ms
const int ScrollerOrder = 24;

struct MeterDeleter {
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using Meter = std::unique_ptr<ebur128_state, MeterDeleter>;

Meter makeMeter(int mode)
{
    return Meter(ebur128_init(2, DemoMixer::Rate, mode));
}

struct Reading {
    double second;
    double level;  // dB
};

struct Measurement {
    bool played = false;
    int orderCount = 0;
    std::vector<Meter> firstPass;  // one per order, until the first wrap
    std::vector<Meter> loopPass;   // one per order, the whole pass after the first wrap
    Meter whole;                   // true peak over the whole render
    double midEnergy = 0.0;        // (L+R)^2 summed over orders 0-23
    double sideEnergy = 0.0;       // (L-R)^2 summed over orders 0-23
    std::vector<double> wraps;     // seconds where the song jumped back
    double closingEntry = -1.0;    // second where the closing first began
    std::vector<Reading> shortRms;  // dBFS of windows of ShortChunks chunks

    // Gated integrated loudness of orders [from, to] of one pass.
    double loudness(const std::vector<Meter>& pass, int from, int to) const
    {
        std::vector<ebur128_state*> states;
        for (int order = from; order <= to; ++order)
            if (order < int(pass.size()) && pass[size_t(order)])
                states.push_back(pass[size_t(order)].get());
        double lufs = -HUGE_VAL;
        if (states.empty() || ebur128_loudness_global_multiple(states.data(), states.size(), &lufs) != EBUR128_SUCCESS)
            return -HUGE_VAL;
        return lufs;
    }
    double opening(int from, int to) const { return loudness(firstPass, from, to); }
    double closingLoop() const { return loudness(loopPass, ScrollerOrder, orderCount - 1); }

    double truePeakDb() const
    {
        double peak = 0.0;
        for (unsigned channel = 0; channel < 2; ++channel) {
            double channelPeak = 0.0;
            ebur128_true_peak(whole.get(), channel, &channelPeak);
            peak = std::max(peak, channelPeak);
        }
        return 20.0 * std::log10(std::max(peak, 1e-9));
    }
};

// With `stemFirst`..`stemLast` set, only those channels are heard.
Measurement measure(const std::vector<uint8_t>& bytes, double seconds = RenderSeconds, int stemFirst = -1,
                    int stemLast = -1)
{
    Measurement m;
    DemoMixer mixer;
    if (!mixer.start(bytes))
        return m;
    if (stemFirst >= 0)
        mixer.soloChannels(stemFirst, stemLast);
    m.played = true;
    m.whole = makeMeter(EBUR128_MODE_TRUE_PEAK);
    std::vector<int16_t> chunk(ChunkFrames * 2);
    double windowEnergy = 0.0;
    int previous = -1;
    int pass = 0;
    const long chunks = long(seconds * DemoMixer::Rate) / ChunkFrames;
    for (long index = 0; index < chunks; ++index) {
        double second = double(index * ChunkFrames) / DemoMixer::Rate;
        int position = mixer.songPosition();
        if (position < previous) {
            m.wraps.push_back(second);
            ++pass;
        }
        if (position == ScrollerOrder && m.closingEntry < 0.0)
            m.closingEntry = second;
        previous = position;
        m.orderCount = std::max(m.orderCount, position + 1);
        std::vector<Meter>& meters = pass == 0 ? m.firstPass : m.loopPass;
        if (pass <= 1) {
            if (int(meters.size()) <= position)
                meters.resize(size_t(position) + 1);
            if (!meters[size_t(position)])
                meters[size_t(position)] = makeMeter(EBUR128_MODE_I);
        }
        mixer.mix(chunk);
        if (pass <= 1)
            ebur128_add_frames_short(meters[size_t(position)].get(), chunk.data(), ChunkFrames);
        ebur128_add_frames_short(m.whole.get(), chunk.data(), ChunkFrames);
        if (pass == 0 && position < ScrollerOrder)
            for (int frame = 0; frame < ChunkFrames; ++frame) {
                double left = chunk[size_t(frame) * 2], right = chunk[size_t(frame) * 2 + 1];
                m.midEnergy += (left + right) * (left + right);
                m.sideEnergy += (left - right) * (left - right);
            }
        for (int16_t sample : chunk)
            windowEnergy += double(sample) * double(sample);
        if ((index + 1) % ShortChunks == 0) {
            double rms = std::sqrt(windowEnergy / double(ShortChunks * ChunkFrames * 2)) / 32768.0;
            m.shortRms.push_back({second, 20.0 * std::log10(std::max(rms, 1e-9))});
            windowEnergy = 0.0;
        }
    }
    return m;
}

class ModuleMixTest : public ::testing::Test {
protected:
    static const Measurement& measured()
    {
        static const Measurement m = measure(composeModule());
        return m;
    }

    void SetUp() override { ASSERT_TRUE(measured().played) << MikMod_strerror(MikMod_errno); }
};

TEST_F(ModuleMixTest, OpeningIsMixedForTheDemosPlayer)
{
    double lufs = measured().opening(0, ScrollerOrder - 1);
    std::printf("orders 0-23: %.1f LUFS\n", lufs);
    EXPECT_GE(lufs, -18.5);
    EXPECT_LE(lufs, -15.5);
}

TEST_F(ModuleMixTest, ClosingLoopPlaysAtTheOpeningsLevel)
{
    const Measurement& m = measured();
    ASSERT_GE(m.wraps.size(), 2u) << "ten minutes hold fewer than two wraps";
    double opening = m.opening(0, ScrollerOrder - 1);
    double loop = m.closingLoop();
    std::printf("closing loop: %.1f LUFS (opening %.1f)\n", loop, opening);
    EXPECT_NEAR(loop, opening, 2.0);
}

TEST_F(ModuleMixTest, TruePeakStaysUnderMinusOneDbfsForTenMinutes)
{
    double peak = measured().truePeakDb();
    std::printf("true peak: %.2f dBTP\n", peak);
    EXPECT_LE(peak, -1.0);
}

// The demo's mixer gives every note the pan of its channel; a mix that
// collapses to the centre shows as little side energy against the mid.
TEST_F(ModuleMixTest, OpeningIsSpreadAcrossTheStereoField)
{
    const Measurement& m = measured();
    ASSERT_GT(m.midEnergy, 0.0);
    double sideToMid = 10.0 * std::log10(m.sideEnergy / m.midEnergy);
    std::printf("side/mid orders 0-23: %.1f dB\n", sideToMid);
    EXPECT_GE(sideToMid, -14.0);
}

TEST_F(ModuleMixTest, EnergyFollowsTheShow)
{
    const Measurement& m = measured();
    double intro = m.opening(0, 1), groove = m.opening(2, 4), main = m.opening(7, 10);
    double beforeBreak = m.opening(15, 17), brk = m.opening(18, 18);
    std::printf("intro %.1f, groove %.1f, main carol %.1f, 15-17 %.1f, break %.1f LUFS\n", intro, groove, main,
                beforeBreak, brk);
    EXPECT_GE(main - intro, 5.0) << "the intro is not quiet enough against the main carol";
    EXPECT_GE(main - groove, 2.5) << "the main carol does not lift above the groove";
    EXPECT_GE(beforeBreak - brk, 4.0) << "order 18 is no break";
    std::printf("build:");
    for (int order = 19; order <= 23; ++order)
        std::printf(" %.1f", m.opening(order, order));
    std::printf(" LUFS\n");
    EXPECT_GE(m.opening(22, 23) - m.opening(19, 19), 3.0) << "19-23 does not build";
    EXPECT_GT(m.opening(21, 21), m.opening(19, 19));
}

TEST_F(ModuleMixTest, EveryOrderOfBothPassesIsAudible)
{
    const Measurement& m = measured();
    for (int order = 0; order < m.orderCount; ++order) {
        EXPECT_GT(m.opening(order, order), -40.0) << "order " << order << " on the first pass";
        if (order >= ScrollerOrder) {
            EXPECT_GT(m.loudness(m.loopPass, order, order), -40.0) << "order " << order << " in the loop";
        }
    }
}

TEST_F(ModuleMixTest, ClosingLoopLastsLongEnoughNotToTire)
{
    const Measurement& m = measured();
    ASSERT_GE(m.wraps.size(), 2u);
    double loopSeconds = m.wraps[1] - m.wraps[0];
    std::printf("closing loop: %.1f s, first wrap at %.1f s\n", loopSeconds, m.wraps[0]);
    EXPECT_GE(loopSeconds, 150.0);
}

// The lowest short-window level from just before `second` to half a second
// after it, against the median level of the 3.5 s before, in dB.
double dipAt(const Measurement& m, double second)
{
    std::vector<double> before;
    double lowest = HUGE_VAL;
    for (const Reading& r : m.shortRms) {
        if (r.second >= second - 4.0 && r.second < second - 0.5)
            before.push_back(r.level);
        if (r.second >= second - 0.1 && r.second <= second + 0.5)
            lowest = std::min(lowest, r.level);
    }
    if (before.empty())
        return -HUGE_VAL;
    std::nth_element(before.begin(), before.begin() + long(before.size() / 2), before.end());
    return lowest - before[before.size() / 2];
}

// Around each return to the scroller's first order the level holds: no
// gap in the mix.
TEST_F(ModuleMixTest, LoopPointHasNoLevelDip)
{
    const Measurement& m = measured();
    ASSERT_FALSE(m.wraps.empty());
    for (double wrap : m.wraps) {
        double dip = dipAt(m, wrap);
        std::printf("loop point at %.1f s: lowest window %.1f dB against the seconds before\n", wrap, dip);
        EXPECT_GE(dip, -6.0) << "at " << wrap << " s";
    }
}

// The pads used to be struck again at the loop point: cut at their sustain
// and swelling from silence, 15 dB down for a quarter of a second. They
// glide on instead, on the way into the closing and at every loop.
TEST(ModulePadStem, PadsHoldTheirLevelIntoTheClosingAndOverTheLoopPoint)
{
    const Measurement m = measure(composeModule(), 350.0, PadChannelA, PadChannelC);
    ASSERT_TRUE(m.played);
    ASSERT_FALSE(m.wraps.empty()) << "the song did not loop within the render";
    for (double second : {m.closingEntry, m.wraps[0]}) {
        double dip = dipAt(m, second);
        std::printf("pads at %.1f s: lowest window %.1f dB against the seconds before\n", second, dip);
        EXPECT_GE(dip, -3.0) << "at " << second << " s";
    }
}

}  // namespace
