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
