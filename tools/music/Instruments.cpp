#include "tools/music/Instruments.h"

#include "tools/music/Random.h"
#include "tools/music/Synth.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

const float NormalPeak = 1.0f;

// The demo mixes without interpolation: MikMod reads a sample at the whole
// frame below its position, an error that grows with the signal's change per
// frame and sounds as tones that are not in the note. The tonal samples are
// therefore made this many times slower than they play (pitch lowered, the
// relative note raising it back): bells and music box three octaves down,
// the pluck two.
const int StrikeOversampling = 8;
const int PluckOversampling = 4;
// The pads hold chords for minutes under the quiet closing, where the
// truncation's tones would be heard: their loops are made slower still.
const int PadOversampling = 8;
const float PadDrive = 1.3f;    // tanh drive of the saturated pads
const float LeadDrive = 2.0f;   // and of the lead's cycle

// Evening out of the struck sounds (see compress): above 40% of the peak
// the level rises a quarter as fast, recovering over 60 ms.
const float StrikeKnee = 0.4f;
const float StrikeRatio = 4.0f;
const double StrikeRelease = 0.06;
// The same for the metal and the jingles, whose first milliseconds would
// set their peak: they carry the top of the mix at low volumes.
const float PercussionKnee = 0.3f;
const float PercussionRatio = 3.0f;
const double PercussionRelease = 0.03;

size_t framesFor(double seconds)
{
    return size_t(seconds * SampleRate);
}

double timeOf(size_t frame)
{
    return double(frame) / SampleRate;
}

// One period of a sine in `size` steps; harmonic h of a waveform that
// repeats every `size` frames reads entry (h * i) mod size at frame i, so
// every additive loop built from it closes exactly.
class SineTable {
public:
    explicit SineTable(size_t size) : values(size)
    {
        for (size_t i = 0; i < size; ++i)
            values[i] = float(std::sin(2.0 * Pi * double(i) / double(size)));
    }
    float at(uint64_t index) const { return values[index % values.size()]; }
    size_t size() const { return values.size(); }

private:
    std::vector<float> values;
};

// Second-order low-pass gain at `hz` for a cut-off `cutoffHz`.
double rolloff(double hz, double cutoffHz)
{
    double r = hz / cutoffHz;
    return 1.0 / (1.0 + r * r);
}

// Flat envelope held while the key is down; after key off the fadeout
// releases the note instead of cutting it.
XmEnvelope heldEnvelope()
{
    XmEnvelope envelope;
    envelope.points = {{0, 64}, {4, 64}};
    envelope.sustain = 1;
    return envelope;
}

XmInstrument makeInstrument(const char* name, const std::vector<float>& signal, SampleTuning tuning)
{
    XmInstrument instrument;
    instrument.name = name;
    instrument.sample.name = name;
    instrument.sample.pcm = toPcm16(signal, NormalPeak);
    instrument.sample.relativeNote = tuning.relativeNote;
    instrument.sample.finetune = tuning.finetune;
    return instrument;
}

void loopWhole(XmInstrument& instrument)
{
    instrument.sample.loop = XmLoop::Forward;
    instrument.sample.loopStart = 0;
    instrument.sample.loopLength = uint32_t(instrument.sample.pcm.size());
}

struct Partial {
    double ratio;   // of the fundamental
    double amplitude;
    double decay;   // seconds to fall to 1/e
};

// Sum of exponentially decaying sines with a 1 ms attack ramp, at
// `oversampling` times the mixing rate (see StrikeOversampling).
std::vector<float> strike(double pitchHz, const std::vector<Partial>& partials, double seconds, int oversampling)
{
    const double rate = SampleRate * oversampling;
    std::vector<float> out(size_t(seconds * rate));
    for (const Partial& p : partials) {
        double w = 2.0 * Pi * pitchHz * p.ratio / rate;
        double fall = std::exp(-1.0 / (p.decay * rate));
        double level = p.amplitude;
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += float(level * std::sin(w * double(i)));
            level *= fall;
        }
    }
    size_t attack = size_t(0.001 * rate);
    for (size_t i = 0; i < attack && i < out.size(); ++i)
        out[i] *= float(i) / float(attack);
    return out;
}

// A short band-passed noise tick, as a hammer or a pluck makes it, in a
// signal made at `oversampling` times the mixing rate.
void addClick(std::vector<float>& out, Random& random, double centreHz, double level, double decay,
              int oversampling = 1)
{
    // The filters are designed for the mixing rate; dividing the frequencies
    // by the oversampling places them right in the slower signal. The
    // low-pass keeps the noise from folding down when the sample is read
    // frame-skipping at its own pitch.
    Biquad band = Biquad::bandpass(centreHz / oversampling, 1.2);
    Biquad smooth = Biquad::lowpass(std::min(14000.0, centreHz * 2.5) / oversampling, 0.7);
    double rate = SampleRate * oversampling;
    double scaled = level * std::sqrt(double(oversampling));   // white noise spreads over the wider band
    size_t frames = size_t(decay * 6.0 * rate);
    for (size_t i = 0; i < frames && i < out.size(); ++i)
        out[i] += float(scaled * std::exp(-double(i) / rate / decay)) * smooth.process(band.process(random.bipolar()));
}

// A struck sound that rings while its note is held and fades out on release.
// The signal was made `oversampling` times slower than it plays. Its strike
// is evened out against its ring, so the ring carries the level.
XmInstrument heldStrike(const char* name, std::vector<float> out, double pitch, double tailSeconds, uint16_t fadeout,
                        int oversampling)
{
    compress(out, SampleRate * oversampling, StrikeKnee, StrikeRatio, StrikeRelease);
    fadeTail(out, size_t(tailSeconds * SampleRate * oversampling));
    XmInstrument instrument = makeInstrument(name, out, tuningFor(SampleRate * oversampling, pitch));
    instrument.volumeEnvelope = heldEnvelope();
    instrument.fadeout = fadeout;
    return instrument;
}

XmInstrument bells()
{
    const double pitch = midiToHz(72);
    std::vector<float> out = strike(pitch,
                                    {{1.0, 1.00, 1.30},
                                     {1.0017, 0.30, 1.10},
                                     {2.0, 0.30, 0.60},
                                     {2.76, 0.26, 0.42},
                                     {4.07, 0.13, 0.26},
                                     {5.40, 0.10, 0.17},
                                     {6.80, 0.05, 0.10}},
                                    1.9, StrikeOversampling);
    Random random(0xBE11);
    addClick(out, random, 3200.0, 0.25, 0.003, StrikeOversampling);
    XmInstrument instrument = heldStrike("bells", std::move(out), pitch, 0.15, 0x200, StrikeOversampling);
    instrument.sample.panning = 104;
    return instrument;
}

XmInstrument musicBox()
{
    const double pitch = midiToHz(84);
    std::vector<float> out = strike(
        pitch, {{1.0, 1.00, 1.40}, {2.0, 0.08, 0.50}, {4.16, 0.22, 0.07}, {6.28, 0.10, 0.04}}, 1.6, StrikeOversampling);
    Random random(0x3B0C);
    addClick(out, random, 6000.0, 0.15, 0.002, StrikeOversampling);
    XmInstrument instrument = heldStrike("music box", std::move(out), pitch, 0.15, 0x200, StrikeOversampling);
    instrument.sample.panning = 150;
    return instrument;
}

// One shake: a dozen small jingles struck a few milliseconds apart, each a
// cluster of high inharmonic partials over a breath of noise.
XmInstrument sleighBells()
{
    std::vector<float> out(framesFor(0.40));
    Random random(0x51E1);
    for (int jingle = 0; jingle < 14; ++jingle) {
        size_t start = framesFor(0.075 * double(random.unit()) * double(random.unit()));
        double level = 0.4 + 0.6 * double(random.unit());
        for (int partial = 0; partial < 3; ++partial) {
            double w = 2.0 * Pi * (4300.0 + 5200.0 * double(random.unit())) / SampleRate;
            double decay = 0.025 + 0.05 * double(random.unit());
            for (size_t i = start; i < out.size(); ++i) {
                double t = timeOf(i - start);
                out[i] += float(level * 0.4 * std::exp(-t / decay) * std::sin(w * double(i - start)));
            }
        }
    }
    Biquad air = Biquad::highpass(6000.0, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeOf(i);
        double shake = std::exp(-t / 0.06) * (1.0 - std::exp(-t / 0.004));
        out[i] += float(0.8 * shake) * air.process(random.bipolar());
    }
    compress(out, SampleRate, PercussionKnee, PercussionRatio, PercussionRelease);
    fadeTail(out, framesFor(0.05));
    XmInstrument instrument = makeInstrument("sleigh bells", out, unpitchedTuning());
    instrument.sample.panning = 170;
    return instrument;
}

// A plucked string: overtones die faster than the fundamental, then the
// spectrum freezes and the last cycles loop. The period is a whole number of
// frames, so the loop is seamless.
XmInstrument bass()
{
    const size_t period = 800;
    const double pitch = SampleRate / double(period);
    const size_t attackCycles = 28;
    const size_t loopCycles = 4;
    SineTable table(period);
    std::vector<float> out(period * (attackCycles + loopCycles));
    int harmonics = int(4000.0 / pitch);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeOf(std::min(i, period * attackCycles));
        double cutoff = 380.0 + 2600.0 * std::exp(-t / 0.05);
        double level = 0.65 + 0.35 * std::exp(-t / 0.09);
        double sum = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            double weight = (h == 1 ? 1.6 : 1.0) / h * rolloff(h * pitch, cutoff);
            sum += weight * table.at(uint64_t(h) * i);
        }
        out[i] = float(level * sum);
    }
    Random random(0xBA55);
    addClick(out, random, 1800.0, 0.3, 0.002);
    // The pluck is evened out above the looped cycles' level, which it leaves
    // alone: the loop closes as it did and sounds louder for the same peak.
    compress(out, SampleRate, 0.7f, 4.0f, 0.05);
    XmInstrument instrument = makeInstrument("plucked bass", out, tuningFor(SampleRate, pitch));
    instrument.sample.loop = XmLoop::Forward;
    instrument.sample.loopStart = uint32_t(period * attackCycles);
    instrument.sample.loopLength = uint32_t(period * loopCycles);
    instrument.volumeEnvelope.points = {{0, 64}, {10, 54}, {40, 42}, {120, 28}, {260, 16}};
    instrument.fadeout = 0x600;
    return instrument;
}

// Five saws a few cents apart, each a whole number of cycles in the loop, so
// their beating repeats exactly when the loop does. The loop is made
// `oversampling` times slower than it plays (see StrikeOversampling); the
// harmonics, counted from the pitch it plays at, stop under 4 kHz.
std::vector<float> detunedSaws(int cycles, double cutoffHz, size_t loopFrames, int oversampling)
{
    const int spread[] = {-3, -2, -1, 0, 1, 2, 3};
    const double weight[] = {0.4, 0.7, 1.0, 1.0, 1.0, 0.7, 0.4};
    const int saws = 7;
    SineTable table(loopFrames);
    std::vector<float> out(loopFrames);
    double pitch = cycles * SampleRate * oversampling / double(loopFrames);
    int harmonics = int(4000.0 / pitch);
    for (int s = 0; s < saws; ++s) {
        uint64_t k = uint64_t(cycles + spread[s]);
        // Chirped start phases (pi s^2 / saws): the detuned saws never all
        // cancel at once, so the chorus has no deep troughs.
        uint64_t phase = uint64_t(spread[s] * spread[s]) * loopFrames / (2 * saws);
        for (int h = 1; h <= harmonics; ++h) {
            float amplitude = float(weight[s] / h * rolloff(h * pitch, cutoffHz));
            for (size_t i = 0; i < loopFrames; ++i)
                out[i] += amplitude * table.at(uint64_t(h) * (k * i + phase));
        }
    }
    return out;
}

// The envelope is flat while the key is down: MikMod restarts an
// instrument's envelope on every glide note, and an attack in it would dip
// the chord at each change. The arrangement swells the first chord in with
// volume steps instead. The saws are saturated: where the five line up
// the peak is rounded off, so the pad holds more level under its peak.
XmInstrument padWith(const char* name, double cutoffHz, uint16_t fadeout)
{
    const size_t loopFrames = 65536 * PadOversampling;
    const int cycles = 389;   // about middle C over the loop, as it plays
    std::vector<float> out = detunedSaws(cycles, cutoffHz, loopFrames, PadOversampling);
    saturate(out, PadDrive);
    double pitch = cycles * SampleRate * PadOversampling / double(loopFrames);
    XmInstrument instrument = makeInstrument(name, out, tuningFor(SampleRate * PadOversampling, pitch));
    loopWhole(instrument);
    instrument.volumeEnvelope = heldEnvelope();
    instrument.fadeout = fadeout;
    return instrument;
}

// Pulse wave as the difference of two band-limited saws, one cycle looped.
// The cycle is long (a low pitch, many frames per cycle) so that the mixer's
// truncation adds little, and its harmonics are counted from the note, not
// from the sample: the tone is the same at every pitch, bright up to the
// 14th harmonic for presence. Its movement comes from the delayed vibrato;
// a width sweep inside the loop would flutter at a rate tied to the pitch.
XmInstrument lead()
{
    const size_t period = 1024;
    const double pitch = SampleRate / double(period);
    const int harmonics = 20;   // under Nyquist up to C6, the lead's highest note
    const double width = 0.33;
    const double brightest = 14.0;   // harmonic number where the roll-off sets in
    SineTable table(period);
    const uint64_t shift = uint64_t(width * double(period));
    std::vector<float> out(period);
    for (size_t i = 0; i < out.size(); ++i) {
        double sum = 0.0;
        for (int h = 1; h <= harmonics; ++h) {
            double r = h / brightest;
            double weight = 1.0 / (1.0 + r * r) / h;
            sum += weight * (table.at(uint64_t(h) * i) - table.at(uint64_t(h) * (i + period - shift)));
        }
        out[i] = float(sum);
    }
    // Rounds off the ripple on the pulse's edges, which alone set its peak.
    saturate(out, LeadDrive);
    XmInstrument instrument = makeInstrument("pulse lead", out, tuningFor(SampleRate, pitch));
    loopWhole(instrument);
    // Flat: the scoops glide into their notes, and MikMod restarts the
    // envelope on a glide, so any shape in it would strike the note again.
    instrument.volumeEnvelope = heldEnvelope();
    // A key-off lets the note go within 8 ticks: the arrangement shortens
    // its staccato notes with one.
    instrument.fadeout = 0x1000;
    instrument.vibrato = {0, 30, 3, 9};
    return instrument;
}

XmInstrument pluck()
{
    const double pitch = midiToHz(60);
    std::vector<Partial> partials;
    for (int h = 1; pitch * h < 6000.0; ++h)
        partials.push_back({double(h), (h % 2 ? 1.0 : 0.55) / h, 0.45 / (1.0 + 0.45 * h)});
    return heldStrike("pluck", strike(pitch, partials, 0.7, PluckOversampling), pitch, 0.1, 0x800, PluckOversampling);
}

XmInstrument kick()
{
    std::vector<float> out(framesFor(0.45));
    Random random(0x4B1C);
    OnePoleLowpass clickTone(4000.0);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeOf(i);
        double hz = 53.0 + 110.0 * std::exp(-t / 0.030);
        phase += 2.0 * Pi * hz / SampleRate;
        double body = std::sin(phase) * std::exp(-t / 0.14) * std::min(1.0, t / 0.0008);
        double click = 0.5 * std::exp(-t / 0.0025) * clickTone.process(random.bipolar());
        out[i] = softClip(float(2.4 * body + click));
    }
    fadeTail(out, framesFor(0.06));
    return makeInstrument("kick", out, unpitchedTuning());
}

XmInstrument snare()
{
    std::vector<float> out(framesFor(0.35));
    Random random(0x5A4E);
    Biquad low = Biquad::lowpass(9000.0, 0.7);
    Biquad high = Biquad::highpass(1400.0, 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeOf(i);
        double body = std::sin(2.0 * Pi * 188.0 * t) * std::exp(-t / 0.05) +
                      0.5 * std::sin(2.0 * Pi * 331.0 * t) * std::exp(-t / 0.03);
        double noise = high.process(low.process(random.bipolar())) * std::exp(-t / 0.13);
        double attack = std::min(1.0, t / 0.0006);
        // Driven into the soft clipper so the crack stays loud after the attack.
        out[i] = softClip(float(2.2 * attack * (0.55 * body + 1.1 * noise)));
    }
    fadeTail(out, framesFor(0.05));
    XmInstrument instrument = makeInstrument("snare", out, unpitchedTuning());
    instrument.sample.panning = 136;
    return instrument;
}

// Six detuned square waves (a classic metallic cluster) plus noise, high-passed.
std::vector<float> metal(double seconds, double decay, double highpassHz, uint32_t seed)
{
    const double squares[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::vector<float> out(framesFor(seconds));
    Random random(seed);
    Biquad high = Biquad::highpass(highpassHz, 0.8);
    Biquad high2 = Biquad::highpass(highpassHz, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = timeOf(i);
        double cluster = 0.0;
        for (double hz : squares)
            cluster += std::sin(2.0 * Pi * hz * 1.7 * t) >= 0.0 ? 1.0 : -1.0;
        double raw = 0.09 * cluster + 0.7 * random.bipolar();
        double envelope = std::exp(-t / decay) * std::min(1.0, t / 0.0005);
        out[i] = float(envelope) * high2.process(high.process(float(raw)));
    }
    compress(out, SampleRate, PercussionKnee, PercussionRatio, PercussionRelease);
    fadeTail(out, framesFor(std::min(0.05, seconds / 4)));
    return out;
}

XmInstrument closedHat()
{
    XmInstrument instrument = makeInstrument("closed hat", metal(0.12, 0.022, 7000.0, 0xC105), unpitchedTuning());
    instrument.sample.panning = 160;
    return instrument;
}

XmInstrument openHat()
{
    XmInstrument instrument = makeInstrument("open hat", metal(0.6, 0.2, 6500.0, 0x0BE2), unpitchedTuning());
    instrument.sample.panning = 160;
    return instrument;
}

XmInstrument crash()
{
    XmInstrument instrument = makeInstrument("crash", metal(2.2, 0.65, 3500.0, 0xC2A5), unpitchedTuning());
    instrument.sample.panning = 96;
    return instrument;
}

}   // namespace

std::vector<XmInstrument> synthesiseInstruments()
{
    return {
        bells(),
        musicBox(),
        sleighBells(),
        bass(),
        padWith("soft pad", 1600.0, 0x180),
        padWith("dark pad", 650.0, 0x100),
        lead(),
        pluck(),
        kick(),
        snare(),
        closedHat(),
        openHat(),
        crash(),
    };
}
