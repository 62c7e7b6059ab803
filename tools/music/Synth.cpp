/*
 * Signal helpers for the instrument synthesis: pitch conversion, filters that keep their own
 * history between process calls, sample tuning for the XM linear frequency table, and passes that
 * rework or convert whole float signals in place.
 */
#include "tools/music/Synth.h"

#include <algorithm>
#include <cmath>

namespace {

// XM plays note C-4 at 8363 Hz when relative note and finetune are zero.
const double XmMiddleCRate = 8363.0;
const double MiddleCHz = 261.6255653;

}   // namespace

double midiToHz(double midi)
{
    // MIDI 60 gives 440 * 2^(-9/12) ≈ 261.63 Hz, the value of MiddleCHz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

OnePoleLowpass::OnePoleLowpass(double cutoffHz)
{
    setCutoff(cutoffHz);
}

void OnePoleLowpass::setCutoff(double cutoffHz)
{
    // A cutoff of SampleRate / 2π (about 7019 Hz) gives 1 - 1/e ≈ 0.63, the share of the gap to
    // the input closed each frame.
    coefficient = float(1.0 - std::exp(-2.0 * Pi * cutoffHz / SampleRate));
}

float OnePoleLowpass::process(float in)
{
    state += coefficient * (in - state);
    return state;
}

namespace {

struct BiquadDesign {
    double cosW, alpha;
};

BiquadDesign design(double hz, double q)
{
    double w = 2.0 * Pi * hz / SampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

}   // namespace

Biquad Biquad::lowpass(double cutoffHz, double q)
{
    BiquadDesign d = design(cutoffHz, q);
    // Every coefficient is divided by a0, so process never has to divide.
    double a0 = 1.0 + d.alpha;
    Biquad f;
    f.b0 = float((1.0 - d.cosW) / 2.0 / a0);
    f.b1 = float((1.0 - d.cosW) / a0);
    f.b2 = f.b0;
    f.a1 = float(-2.0 * d.cosW / a0);
    f.a2 = float((1.0 - d.alpha) / a0);
    return f;
}

Biquad Biquad::highpass(double cutoffHz, double q)
{
    BiquadDesign d = design(cutoffHz, q);
    double a0 = 1.0 + d.alpha;
    Biquad f;
    f.b0 = float((1.0 + d.cosW) / 2.0 / a0);
    f.b1 = float(-(1.0 + d.cosW) / a0);
    f.b2 = f.b0;
    f.a1 = float(-2.0 * d.cosW / a0);
    f.a2 = float((1.0 - d.alpha) / a0);
    return f;
}

Biquad Biquad::bandpass(double centreHz, double q)
{
    BiquadDesign d = design(centreHz, q);
    double a0 = 1.0 + d.alpha;
    Biquad f;
    // With b1 zero and b2 = -b0 the gain is one at the centre frequency.
    f.b0 = float(d.alpha / a0);
    f.b1 = 0.0f;
    f.b2 = float(-d.alpha / a0);
    f.a1 = float(-2.0 * d.cosW / a0);
    f.a2 = float((1.0 - d.alpha) / a0);
    return f;
}

float Biquad::process(float in)
{
    // Direct form I; the history lives in the instance, so each filter serves one signal.
    float out = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    return out;
}

SampleTuning tuningFor(double sampleRate, double pitchHz)
{
    // Semitones that bring pitchHz, played at 8363 Hz, onto middle C: a middle-C sample recorded
    // at 8363 Hz gives 0, one recorded at twice that rate gives 12.
    double semitones = 12.0 * std::log2(MiddleCHz * sampleRate / (XmMiddleCRate * pitchHz));
    long total = std::lround(semitones * 128.0);
    // Rounds to the nearest semitone, halves away from zero, so fine stays within -64..63: total
    // 200 gives note 2, fine -56; total -200 gives note -2, fine 56.
    long note = total >= 0 ? (total + 64) / 128 : -((-total + 63) / 128);
    long fine = total - note * 128;
    return {int8_t(note), int8_t(fine)};
}

SampleTuning unpitchedTuning()
{
    return tuningFor(SampleRate, MiddleCHz);
}

std::vector<int16_t> toPcm16(const std::vector<float>& signal, float peak)
{
    float largest = 0.0f;
    for (float v : signal)
        largest = std::max(largest, std::fabs(v));
    // A silent signal gets scale 0 rather than a division by zero.
    float scale = largest > 0.0f ? peak * 32767.0f / largest : 0.0f;
    std::vector<int16_t> pcm(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        pcm[i] = int16_t(std::lround(std::clamp(signal[i] * scale, -32767.0f, 32767.0f)));
    return pcm;
}

void fadeTail(std::vector<float>& signal, size_t frames)
{
    frames = std::min(frames, signal.size());
    size_t start = signal.size() - frames;
    // Gain falls from just under 1 to exactly 0 on the last frame, where i + 1 reaches frames; 0
    // frames changes nothing, and a count past the size fades the whole signal.
    for (size_t i = 0; i < frames; ++i)
        signal[start + i] *= float(0.5 + 0.5 * std::cos(Pi * double(i + 1) / double(frames)));
}

float softClip(float x)
{
    return std::tanh(x);
}

namespace {

float largestMagnitude(const std::vector<float>& signal)
{
    float largest = 0.0f;
    for (float v : signal)
        largest = std::max(largest, std::fabs(v));
    return largest;
}

}   // namespace

void compress(std::vector<float>& signal, double rate, float threshold, float ratio, double releaseSeconds)
{
    float knee = threshold * largestMagnitude(signal);
    if (knee <= 0.0f)
        return;
    // Per-frame decay that lets the envelope fall to 1/e over releaseSeconds.
    float fall = float(std::exp(-1.0 / (releaseSeconds * rate)));
    float envelope = 0.0f;
    for (float& v : signal) {
        // The envelope jumps up with the signal and falls slowly, so the
        // gain drops at once and recovers at the release's pace.
        envelope = std::max(std::fabs(v), envelope * fall);
        if (envelope > knee)
            v *= std::pow(knee / envelope, 1.0f - 1.0f / ratio);
    }
}

void saturate(std::vector<float>& signal, float drive)
{
    float largest = largestMagnitude(signal);
    // Also covers an empty signal, whose mean below would divide by zero.
    if (largest <= 0.0f)
        return;
    double sum = 0.0;
    for (float& v : signal) {
        v = std::tanh(drive * v / largest);
        sum += v;
    }
    // Rounding off a wave whose peaks of one sign are the larger leaves an
    // offset, which would thump wherever a note starts or stops.
    float mean = float(sum / double(signal.size()));
    for (float& v : signal)
        v -= mean;
}
