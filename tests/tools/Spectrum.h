#pragma once

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

// Power spectra of rendered audio for the music tests.

inline void fft(std::vector<std::complex<double>>& x)
{
    const double Pi = 3.14159265358979323846;
    size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2.0 * Pi / double(len));
        for (size_t start = 0; start < n; start += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                std::complex<double> a = x[start + k], b = x[start + k + len / 2] * w;
                x[start + k] = a + b;
                x[start + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
}

// Power per bin up to Nyquist of `signal` zero-padded to `size` (a power of
// two, at least the signal's length), Blackman-Harris windowed (side lobes
// -92 dB).
inline std::vector<double> powerSpectrum(const std::vector<double>& signal, size_t size = 0)
{
    const double Pi = 3.14159265358979323846;
    std::vector<std::complex<double>> x(size ? size : signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        double t = 2.0 * Pi * double(i) / double(signal.size() - 1);
        double window = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        x[i] = signal[i] * window;
    }
    fft(x);
    std::vector<double> power(x.size() / 2);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm(x[k]);
    return power;
}

// Power of `power` (bins of a spectrum of `size` points at `rate` Hz) in
// [fromHz, toHz).
inline double bandPower(const std::vector<double>& power, size_t size, double rate, double fromHz, double toHz)
{
    double sum = 0.0;
    for (size_t k = size_t(std::ceil(fromHz * double(size) / rate));
         k < power.size() && double(k) * rate / double(size) < toHz; ++k)
        sum += power[k];
    return sum;
}

// Energy per pitch class (0 = C) of the lines between 130 Hz and 2 kHz,
// where the chords and tunes sit; bins are given to the nearest semitone.
inline std::vector<double> chroma(const std::vector<double>& power, size_t size, double rate)
{
    std::vector<double> classes(12, 0.0);
    for (size_t k = 1; k < power.size(); ++k) {
        double hz = double(k) * rate / double(size);
        if (hz < 130.0 || hz >= 2000.0)
            continue;
        long midi = std::lround(69.0 + 12.0 * std::log2(hz / 440.0));
        classes[size_t(midi % 12)] += power[k];
    }
    return classes;
}

// The major key (its tonic's pitch class) whose seven scale tones hold the
// largest share of `classes`; a minor key counts as its relative major.
inline int keySignature(const std::vector<double>& classes)
{
    const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    int best = 0;
    double bestShare = -1.0;
    for (int tonic = 0; tonic < 12; ++tonic) {
        double share = 0.0;
        for (int degree : scale)
            share += classes[size_t((tonic + degree) % 12)];
        if (share > bestShare) {
            bestShare = share;
            best = tonic;
        }
    }
    return best;
}

// The pitch (MIDI, fractional) of the strongest line between `lowMidi` and
// `highMidi` in `frames` frames of `signal` from `from`, at `rate` Hz: a
// zero-padded spectrum (0.67 Hz per bin at 44.1 kHz), interpolated between
// bins. Good to a few cents on a held note from 30 ms of it.
template <typename Sample>
double strongestPitch(const std::vector<Sample>& signal, size_t from, size_t frames, double lowMidi, double highMidi,
                      double rate)
{
    const size_t size = 65536;
    std::vector<double> part(frames);
    for (size_t i = 0; i < frames; ++i)
        part[i] = double(signal.at(from + i));
    std::vector<double> power = powerSpectrum(part, size);
    auto binOf = [&](double midi) { return size_t(440.0 * std::pow(2.0, (midi - 69.0) / 12.0) * double(size) / rate); };
    size_t best = binOf(lowMidi);
    for (size_t k = binOf(lowMidi); k <= binOf(highMidi); ++k)
        if (power[k] > power[best])
            best = k;
    double a = std::log(power[best - 1] + 1e-30), b = std::log(power[best] + 1e-30),
           c = std::log(power[best + 1] + 1e-30);
    double bin = double(best) + 0.5 * (a - c) / (a - 2.0 * b + c);
    return 69.0 + 12.0 * std::log2(bin * rate / double(size) / 440.0);
}
