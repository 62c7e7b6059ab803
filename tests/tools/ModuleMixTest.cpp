// The composed module measured as the demo mixes it: ten minutes through
// libmikmod without interpolation at player volume 60, metered with
// libebur128 (integrated loudness and loudness range per order, true peak),
// in short windows and in long-term spectra per order.

#include "tests/tools/DemoMixer.h"
#include "tests/tools/Spectrum.h"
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

const double RenderSeconds = 600.0;   // ten minutes of the scroller's worst case
const int ChunkFrames = 256;          // song position resolution, about 6 ms
const int ShortChunks = 8;            // a short RMS window, 46 ms
const int ScrollerOrder = 24;
const size_t SpectrumFrames = 16384;   // 0.37 s, 2.7 Hz per bin
const int HomeKey = 5;                 // F major, the closing's key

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
    double level;   // dB
};

// One order as it was played: its long-term power spectrum (left plus
// right, summed over windows of SpectrumFrames).
struct PlayedOrder {
    int order;
    int pass;   // 0 until the first wrap
    std::vector<double> power;
};

struct Measurement {
    bool played = false;
    int orderCount = 0;
    std::vector<Meter> firstPass;   // one per order, until the first wrap (with loudness range)
    std::vector<Meter> loopPass;    // one per order, the whole pass after the first wrap
    Meter loopRange;                // loudness range of the whole pass after the first wrap
    Meter whole;                    // true peak over the whole render
    std::vector<PlayedOrder> heard;
    double midEnergy = 0.0;          // (L+R)^2 summed over orders 0-23
    double sideEnergy = 0.0;         // (L-R)^2 summed over orders 0-23
    std::vector<double> wraps;       // seconds where the song jumped back
    double closingEntry = -1.0;      // second where the closing first began
    std::vector<Reading> shortRms;   // dBFS of windows of ShortChunks chunks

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

    // Loudness range of one order of the first pass, in LU.
    double orderRange(int order) const
    {
        double lu = -HUGE_VAL;
        if (order < int(firstPass.size()) && firstPass[size_t(order)])
            ebur128_loudness_range(firstPass[size_t(order)].get(), &lu);
        return lu;
    }
    double closingRange() const
    {
        double lu = -HUGE_VAL;
        if (loopRange)
            ebur128_loudness_range(loopRange.get(), &lu);
        return lu;
    }

    // Power spectrum summed over the orders of the pass after the first wrap.
    std::vector<double> loopSpectrum() const
    {
        std::vector<double> sum(SpectrumFrames / 2, 0.0);
        for (const PlayedOrder& p : heard)
            if (p.pass == 1)
                for (size_t k = 0; k < sum.size() && k < p.power.size(); ++k)
                    sum[k] += p.power[k];
        return sum;
    }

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
    std::vector<double> window;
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
        if (position != previous) {
            m.heard.push_back({position, pass, std::vector<double>(SpectrumFrames / 2, 0.0)});
            window.clear();
        }
        if (pass == 1 && !m.loopRange)
            m.loopRange = makeMeter(EBUR128_MODE_LRA);
        previous = position;
        m.orderCount = std::max(m.orderCount, position + 1);
        std::vector<Meter>& meters = pass == 0 ? m.firstPass : m.loopPass;
        if (pass <= 1) {
            if (int(meters.size()) <= position)
                meters.resize(size_t(position) + 1);
            if (!meters[size_t(position)])
                meters[size_t(position)] = makeMeter(pass == 0 ? EBUR128_MODE_I | EBUR128_MODE_LRA : EBUR128_MODE_I);
        }
        mixer.mix(chunk);
        if (pass <= 1)
            ebur128_add_frames_short(meters[size_t(position)].get(), chunk.data(), ChunkFrames);
        if (pass == 1)
            ebur128_add_frames_short(m.loopRange.get(), chunk.data(), ChunkFrames);
        for (int frame = 0; frame < ChunkFrames; ++frame)
            window.push_back(double(chunk[size_t(frame) * 2]) + double(chunk[size_t(frame) * 2 + 1]));
        if (window.size() >= SpectrumFrames) {
            std::vector<double> power = powerSpectrum(window);
            std::vector<double>& sum = m.heard.back().power;
            for (size_t k = 0; k < sum.size(); ++k)
                sum[k] += power[k];
            window.clear();
        }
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
    EXPECT_LE(lufs, -16.5);
}

TEST_F(ModuleMixTest, ClosingLoopPlaysAtTheOpeningsLevel)
{
    const Measurement& m = measured();
    ASSERT_GE(m.wraps.size(), 2u) << "ten minutes hold fewer than two wraps";
    double opening = m.opening(0, ScrollerOrder - 1);
    double loop = m.closingLoop();
    std::printf("closing loop: %.1f LUFS (opening %.1f)\n", loop, opening);
    EXPECT_NEAR(loop, -18.0, 1.0);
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
    std::printf("per order:");
    for (int order = 0; order < ScrollerOrder; ++order)
        std::printf(" %d:%.1f", order, m.opening(order, order));
    std::printf(" LUFS\n");
    EXPECT_GE(main - intro, 5.0) << "the intro is not quiet enough against the main carol";
    EXPECT_GE(main - groove, 2.5) << "the main carol does not lift above the groove";
    EXPECT_GE(beforeBreak - brk, 4.0) << "order 18 is no break";
    std::printf("build:");
    for (int order = 19; order <= 23; ++order)
        std::printf(" %.1f", m.opening(order, order));
    std::printf(" LUFS\n");
    EXPECT_GE(m.opening(22, 23) - m.opening(19, 19), 3.0) << "19-23 does not build";
    EXPECT_GT(m.opening(21, 21), m.opening(19, 19));
    double dark = m.opening(11, 14);
    std::printf("dark 11-14 %.1f LUFS, first carol's groove 2-4 %.1f\n", dark, groove);
    EXPECT_LE(dark, -19.5) << "the dark orders do not sit low enough for God Rest Ye to rise out of them";
    EXPECT_GT(beforeBreak, dark);
}

// Inside an order the level moves (a swell, a drop-out, a roll into the
// next), and the closing has quiet and full passages, not one level.
TEST_F(ModuleMixTest, OrdersAndTheClosingBreathe)
{
    const Measurement& m = measured();
    int breathing = 0;
    std::printf("loudness range per order:");
    for (int order = 0; order < ScrollerOrder; ++order) {
        double lu = m.orderRange(order);
        std::printf(" %d:%.1f", order, lu);
        breathing += lu >= 1.5;
    }
    double closing = m.closingRange();
    std::printf("\n%d of orders 0-23 range 1.5 LU or more; closing loop range %.1f LU, per order:", breathing, closing);
    for (int order = ScrollerOrder; order < m.orderCount; ++order)
        std::printf(" %d:%.1f", order, m.loudness(m.loopPass, order, order));
    std::printf(" LUFS\n");
    EXPECT_GE(breathing, 6);
    EXPECT_GE(closing, 4.0);
}

// Shares of the closing's power: no boxy low-mid from the pads, bass and
// kick underneath, and air from the cymbals and strikes on top.
TEST_F(ModuleMixTest, ClosingLoopSpectrumIsBalanced)
{
    std::vector<double> power = measured().loopSpectrum();
    double total = bandPower(power, SpectrumFrames, DemoMixer::Rate, 0.0, DemoMixer::Rate / 2.0);
    ASSERT_GT(total, 0.0);
    auto share = [&](double from, double to) {
        return 10.0 * std::log10(bandPower(power, SpectrumFrames, DemoMixer::Rate, from, to) / total);
    };
    double bass = share(60.0, 250.0), lowMid = share(250.0, 500.0), air = share(8000.0, 20000.0);
    std::printf("closing loop shares: 60-250 Hz %.1f dB, 250-500 Hz %.1f dB, 8-20 kHz %.1f dB\n", bass, lowMid, air);
    EXPECT_GE(bass, -6.0);
    EXPECT_LE(lowMid, -8.0);
    EXPECT_GE(air, -22.0);
}

// Ten minutes of the scroller are not one key: each lap leaves F major for
// at least 30% of its orders and comes back, heard in the chroma of the mix.
TEST_F(ModuleMixTest, ClosingLapsTravelOutOfTheirKeyAndBack)
{
    const Measurement& m = measured();
    std::vector<std::vector<int>> laps;
    std::printf("first pass, key signature per order:");
    for (const PlayedOrder& p : m.heard) {
        int key = keySignature(chroma(p.power, SpectrumFrames, DemoMixer::Rate));
        if (p.pass == 0 && p.order < ScrollerOrder)
            std::printf(" %d", key);
        // The measure itself: it hears Deck the Halls in G and Good King in A.
        if (p.pass == 0 && p.order >= 7 && p.order <= 10) {
            EXPECT_EQ(key, 7) << "order " << p.order;
        }
        if (p.pass == 0 && p.order >= 20 && p.order <= 23) {
            EXPECT_EQ(key, 9) << "order " << p.order;
        }
        if (p.order < ScrollerOrder)
            continue;
        if (int(laps.size()) <= p.pass)
            laps.resize(size_t(p.pass) + 1);
        laps[size_t(p.pass)].push_back(key);
    }
    std::printf("\n");
    int complete = 0;
    for (const std::vector<int>& keys : laps) {
        if (int(keys.size()) != m.orderCount - ScrollerOrder)
            continue;
        ++complete;
        int away = 0, changes = 0;
        std::printf("lap %d, key signature per order:", complete);
        for (size_t i = 0; i < keys.size(); ++i) {
            std::printf(" %d", keys[i]);
            away += keys[i] != HomeKey;
            changes += keys[i] != keys[(i + 1) % keys.size()];
        }
        double share = double(away) / double(keys.size());
        std::printf("\n  %.0f%% outside F major, %d key blocks\n", 100.0 * share, changes);
        EXPECT_GE(share, 0.30) << "lap " << complete;
        EXPECT_GE(changes, 2) << "lap " << complete;
    }
    EXPECT_GE(complete, 2);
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
        EXPECT_GE(dip, -2.0) << "at " << second << " s";
    }
}

}   // namespace
