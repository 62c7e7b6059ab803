#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Building blocks for the instrument synthesis. Signals are float frames at
// SampleRate, nominally within -1..1.

const double SampleRate = 44100.0;
const double Pi = 3.14159265358979323846;

// Frequency in Hz of a MIDI-numbered note (69 = A4 = 440 Hz).
double midiToHz(double midi);

// First-order low-pass (exponential smoothing) with a cut-off in Hz.
class OnePoleLowpass {
public:
    explicit OnePoleLowpass(double cutoffHz);
    void setCutoff(double cutoffHz);
    float process(float in);

private:
    float coefficient = 0.0f;
    float state = 0.0f;
};

// Second-order filter (Butterworth-style biquad, RBJ formulas).
class Biquad {
public:
    static Biquad lowpass(double cutoffHz, double q);
    static Biquad highpass(double cutoffHz, double q);
    static Biquad bandpass(double centreHz, double q);
    float process(float in);

private:
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// How an instrument's sample must be tuned so that an XM note sounds at its
// equal-tempered pitch (XM C-4, note value 49, = middle C).
struct SampleTuning {
    int8_t relativeNote;
    int8_t finetune;   // 1/128 semitone
};

// Tuning of a sample recorded at `sampleRate` whose fundamental is `pitchHz`.
SampleTuning tuningFor(double sampleRate, double pitchHz);

// Tuning that plays a sample frame for frame (at SampleRate) on XM C-4;
// used for the drums, which are triggered on that note.
SampleTuning unpitchedTuning();

// Scales `signal` so its largest magnitude is `peak` (0..1) and converts it
// to signed 16-bit frames. A silent signal stays silent.
std::vector<int16_t> toPcm16(const std::vector<float>& signal, float peak);

// Multiplies the last `frames` of `signal` by a falling cosine ramp, so a
// sample without a loop ends at zero without a click.
void fadeTail(std::vector<float>& signal, size_t frames);

// Soft saturation: linear near zero, approaching +-1.
float softClip(float x);

// Evens out a struck sound's level, as a compressor does: where its peak
// envelope (falling with `releaseSeconds`) passes `threshold` (a fraction of
// its largest magnitude), the level above it grows only 1/`ratio` as fast.
// The attack no longer sets the sample's peak alone, so once normalised the
// ring that follows it sounds louder. `rate` is the signal's frames per
// second.
void compress(std::vector<float>& signal, double rate, float threshold, float ratio, double releaseSeconds);

// Saturation of a dense sound: the signal scaled to a largest magnitude of 1,
// then through tanh with `drive`, and its mean taken out; the rare peaks
// where its parts line up are rounded off, so it carries more level for its
// peak. For a loop, pass the loop: its mean is then zero.
void saturate(std::vector<float>& signal, float drive);
