// Stems of the composed module: a few channels at a time through the demo's
// mixer (libmikmod, no interpolation, player volume 60), over the first
// pass and its closing lap, measured per order and at single notes.

#include "tests/tools/DemoMixer.h"
#include "tests/tools/Spectrum.h"
#include "tools/music/Arrangement.h"
#include "tools/music/ModuleComposer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const int TickFrames = 882;   // 2.5 / 125 BPM seconds at 44100 Hz
const int ChunkFrames = 441;
const uint8_t TonePorta = 0x03;
const uint8_t Extended = 0x0E;
const uint8_t NoteDelay = 0xD;   // Extended, high nibble of the parameter
const int XmNoteOffset = 11;     // MIDI pitch = XM note value + 11

const ArrangedSong& song()
{
    static const ArrangedSong arranged = arrangeSong();
    return arranged;
}

const std::vector<uint8_t>& module()
{
    static const std::vector<uint8_t> bytes = composeModule();
    return bytes;
}

// The first frame of an absolute row of the first pass.
long frameOfRow(int row)
{
    int closing = song().score.orderStart(RestartOrder);
    long ticks = long(std::min(row, closing)) * SongSpeed + long(std::max(0, row - closing)) * ClosingSpeed;
    return ticks * TickFrames;
}

// One stem over the first pass (every order once): its left-plus-right
// signal and its energy per order.
struct Stem {
    std::vector<float> mono;
    std::vector<double> orderEnergy;
    std::vector<long> orderFrames;

    // RMS over orders [from, to] in dBFS.
    double rmsDb(int from, int to) const
    {
        double energy = 0.0;
        long frames = 0;
        for (int order = from; order <= to; ++order) {
            energy += orderEnergy.at(size_t(order));
            frames += orderFrames.at(size_t(order));
        }
        return 10.0 * std::log10(std::max(energy / double(std::max(frames, 1L)) / 2.0, 1e-12) / (32768.0 * 32768.0));
    }
};

// Channels [first, last] alone, until the song first wraps; the signal is
// kept only when asked for.
Stem renderStem(int first, int last, bool keepSignal = false)
{
    Stem stem;
    DemoMixer mixer;
    if (!mixer.start(module()))
        return stem;
    mixer.soloChannels(first, last);
    const int orders = song().score.orderCount();
    stem.orderEnergy.assign(size_t(orders), 0.0);
    stem.orderFrames.assign(size_t(orders), 0);
    const long frames = frameOfRow(song().score.totalRows());
    std::vector<int16_t> chunk(ChunkFrames * 2);
    for (long at = 0; at < frames; at += ChunkFrames) {
        int position = mixer.songPosition();
        mixer.mix(chunk);
        for (int i = 0; i < ChunkFrames; ++i) {
            double left = chunk[size_t(i) * 2], right = chunk[size_t(i) * 2 + 1];
            if (keepSignal)
                stem.mono.push_back(float(left + right));
            stem.orderEnergy[size_t(position)] += left * left + right * right;
        }
        stem.orderFrames[size_t(position)] += ChunkFrames;
    }
    return stem;
}

const Stem& leadStem()
{
    static const Stem stem = renderStem(LeadChannel, LeadChannel, true);
    return stem;
}

// The lead swells with the song: Good King's last lines stand well above
// the first lead carol, instead of every note at one level.
TEST(ModuleStem, LeadRisesFromJingleBellsToGoodKing)
{
    const Stem& lead = leadStem();
    ASSERT_FALSE(lead.mono.empty());
    double jingle = lead.rmsDb(5, 6), goodKing = lead.rmsDb(22, 23);
    std::printf("lead stem: Jingle Bells 5-6 %.1f dBFS, Good King 22-23 %.1f dBFS\n", jingle, goodKing);
    EXPECT_GE(goodKing - jingle, 3.0);
}

// In every section of the closing the tune stands over the three pads.
TEST(ModuleStem, ClosingTunesStandOverThePads)
{
    const Stem pads = renderStem(PadChannelA, PadChannelC);
    ASSERT_FALSE(pads.orderFrames.empty());
    std::map<int, Stem> others;
    auto stemOf = [&](int first, int last) -> const Stem& {
        if (first == LeadChannel && last == LeadChannel)
            return leadStem();
        if (!others.count(first))
            others[first] = renderStem(first, last);
        return others[first];
    };
    const struct {
        const char* name;
        int first, last;        // orders
        int channel, through;   // the channels that carry the tune
    } sections[] = {
        {"hook on the music box", 24, 24, BoxChannel, BoxChannel},
        {"We Wish You on the music box", 25, 28, BoxChannel, BoxChannel},
        {"hook answer on the bells", 29, 29, BellChannel, BellEchoChannel},
        {"O Tannenbaum on the lead", 30, 32, LeadChannel, LeadChannel},
        {"We Wish You in full", 35, 38, LeadChannel, LeadChannel},
        {"O Tannenbaum on the bells", 39, 41, BellChannel, BellEchoChannel},
        {"coda", 42, 43, LeadChannel, LeadChannel},
    };
    for (const auto& s : sections) {
        const Stem& tune = stemOf(s.channel, s.through);
        double melody = tune.rmsDb(s.first, s.last), padLevel = pads.rmsDb(s.first, s.last);
        std::printf("%s (%d-%d): tune %.1f dBFS, pads %.1f dBFS, tune over pads %+.1f dB\n", s.name, s.first, s.last,
                    melody, padLevel, melody - padLevel);
        EXPECT_GE(melody - padLevel, 2.0) << s.name;
    }
}

// A scoop lands: 60 ms after its strike the lead sounds its note within 20
// cents, where a whole tone below was held for a row before the glide began.
TEST(ModuleStem, ScoopsReachTheirNoteWithin60Milliseconds)
{
    const Stem& lead = leadStem();
    ASSERT_FALSE(lead.mono.empty());
    const Score& score = song().score;
    const long settle = long(0.060 * DemoMixer::Rate);
    int scoops = 0;
    double worst = 0.0;
    for (int row = 0; row + 1 < score.totalRows(); ++row) {
        const XmCell& strike = score.at(row, LeadChannel);
        const XmCell& glide = score.at(row + 1, LeadChannel);
        bool struck = strike.note != XmNoNote && strike.note != XmKeyOff && strike.instrument != 0;
        if (!struck || glide.note == XmNoNote || glide.instrument != 0 || glide.effect != TonePorta)
            continue;
        int delay = strike.effect == Extended && strike.param >> 4 == NoteDelay ? strike.param & 15 : 0;
        long at = frameOfRow(row) + long(delay) * TickFrames + settle;
        int target = glide.note + XmNoteOffset;
        const size_t window = 1323;   // 30 ms
        double pitch = strongestPitch(lead.mono, size_t(at), window, target - 4.0, target + 1.0, DemoMixer::Rate);
        double cents = 100.0 * (pitch - target);
        ++scoops;
        if (std::fabs(cents) > std::fabs(worst))
            worst = cents;
        EXPECT_LE(std::fabs(cents), 20.0) << "scoop into row " << row + 1 << ": " << cents << " cents off";
    }
    std::printf("%d scoops; furthest from its note 60 ms after the strike: %+.0f cents\n", scoops, worst);
    EXPECT_GT(scoops, 0);
}

}   // namespace
