#include "kernels/PlasmaWaves.h"

#include <cmath>

#include "kernels/TruncatedWave.h"

namespace {

constexpr Wave SIN = Wave::sine;
constexpr Wave COS = Wave::cosine;
constexpr int COLUMNS = PlasmaWaves::LAST_COLUMN + 1;

// Up to this animation time (ms, 2.8 hours) every argument below lies
// within 7e-11 of its steady model, which starts at the argument for index 0
// and moves by the product of the index's factors: every argument stays
// below 2^18 (T x 0.02 + 0.04 y reaches 200,028), so each rounding it takes
// is at most 2^-36 = 1.5e-11, and it takes at most three such; the one that
// rounds near T, (y x k1 + T) below 2^24, is off by at most 2^-29 before it
// is scaled by 0.02 (3.7e-11). Later times take the polynomial.
constexpr double STEADY_TIME_LIMIT = 1e7;

// The two arguments of one wave for every index, formed exactly as the wave
// is defined (products left to right), then evaluated in one batch.
struct Arguments {
    double a[COLUMNS];
    double b[COLUMNS];
};

// One wave: its first and second factor, each with the argument it takes
// for an index and that argument's step from index to index.
template <class Argument>
struct Factor {
    Wave wave;
    Argument argument;
    double step;

    SteadyArgument steady() const { return {argument(0.0), step}; }
};

// The step is the argument's own product of the index's factors: a step
// that does not match its argument sends the wave off its formula, which
// the waves' test finds.
template <class Argument>
Factor<Argument> factor(Wave wave, double step, Argument argument)
{
    return {wave, argument, step};
}

class WaveFiller {
public:
    explicit WaveFiller(double time) : steady_(std::fabs(time) <= STEADY_TIME_LIMIT) {}

    template <class First, class Second>
    void product(int32_t* out, int count, const Factor<First>& first, const Factor<Second>& second, double scale)
    {
        if (!steady_) {
            for (int i = 0; i < count; ++i) {
                scratch_.a[i] = first.argument(double(i));
                scratch_.b[i] = second.argument(double(i));
            }
            truncatedWaves(first.wave, scratch_.a, second.wave, scratch_.b, scale, out, count);
            return;
        }
        const SteadyArgument b = second.steady();
        steadyWaves(first.wave, first.steady(), second.wave, &b, scale, out, count);
        for (int i = 0; i < count; ++i) {
            if (out[i] < 0) {
                const double x = first.argument(double(i)), y = second.argument(double(i));
                truncatedWaves(first.wave, &x, second.wave, &y, scale, out + i, 1);
            }
        }
    }

    // A row shift: trunc((cos(argument) + 1) x 32).
    template <class Argument>
    void shift(int32_t* out, const Factor<Argument>& cosine)
    {
        constexpr int count = PlasmaWaves::ROWS;
        if (!steady_) {
            for (int i = 0; i < count; ++i)
                scratch_.a[i] = cosine.argument(double(i));
            truncatedWaves(COS, scratch_.a, COS, nullptr, 32, out, count);
            return;
        }
        steadyWaves(COS, cosine.steady(), COS, nullptr, 32, out, count);
        for (int i = 0; i < count; ++i) {
            if (out[i] < 0) {
                const double x = cosine.argument(double(i));
                truncatedWaves(COS, &x, COS, nullptr, 32, out + i, 1);
            }
        }
    }

private:
    bool steady_;
    Arguments scratch_;
};

}   // namespace

PlasmaWaves::PlasmaWaves(double t, bool blueOnly)
{
    // Stretches of the waves over time, each in 0.1..0.5.
    const double k1 = 0.2 * std::cos(0.001 * t) + 0.3;
    const double k2 = 0.2 * std::cos(0.002 * t) + 0.3;
    const double k3 = 0.2 * std::cos(0.003 * t) + 0.3;
    WaveFiller fill(t);

    fill.product(rows[2], ROWS, factor(COS, -0.0002, [&](double y) { return t * 0.0001 - y * 0.0002; }),
                 factor(SIN, -(k3 * 0.02), [&](double y) { return t * 0.003 - y * k3 * 0.02; }), 8);
    fill.product(rows[5], ROWS, factor(COS, -0.003, [&](double y) { return t * 0.0003 - y * 0.003; }),
                 factor(SIN, -(k3 * 0.03), [&](double y) { return t * 0.01 - y * k3 * 0.03; }), 8);
    fill.shift(shifts[2], factor(COS, 0.01, [&](double y) { return y * 0.01 + t * 0.0003; }));
    fill.product(columns[2], COLUMNS, factor(SIN, k3 * 0.02, [&](double x) { return x * k3 * 0.02 + t * 0.003; }),
                 factor(COS, 0.003, [&](double x) { return x * 0.003 + t * 0.0002; }), 8);
    if (blueOnly)
        return;

    fill.product(rows[0], ROWS, factor(SIN, k1 * 0.08, [&](double y) { return y * k1 * 0.08 + t * 0.01; }),
                 factor(COS, 0.001, [&](double y) { return y * 0.001 + t * 0.0003; }), 8);
    fill.product(rows[1], ROWS, factor(COS, 0.004, [&](double y) { return y * 0.004 + t * 0.0002; }),
                 factor(SIN, k2 * 0.03, [&](double y) { return y * k2 * 0.03 + t * 0.02; }), 16);
    fill.product(rows[3], ROWS, factor(SIN, k1 * 0.02, [&](double y) { return (y * k1 + t) * 0.02; }),
                 factor(COS, 0.006, [&](double y) { return y * 0.006 + t * 0.0001; }), 8);
    fill.product(rows[4], ROWS, factor(SIN, k2 * 0.01, [&](double y) { return y * k2 * 0.01 + t * 0.004; }),
                 factor(COS, 0.0004, [&](double y) { return y * 0.0004 + t * 0.0002; }), 16);
    fill.shift(shifts[0], factor(COS, 0.004, [&](double y) { return y * 0.004 + t * 0.001; }));
    fill.shift(shifts[1], factor(COS, 0.002, [&](double y) { return y * 0.002 + t * 0.0002; }));
    fill.product(columns[0], COLUMNS, factor(SIN, -(k1 * 0.08), [&](double x) { return t * 0.01 - x * k1 * 0.08; }),
                 factor(COS, 0.0008, [&](double x) { return x * 0.0008 + t * 0.0004; }), 8);
    fill.product(columns[1], COLUMNS, factor(COS, -0.001, [&](double x) { return t * 0.0003 - x * 0.001; }),
                 factor(SIN, k2 * 0.05, [&](double x) { return x * k2 * 0.05 + t * 0.02; }), 16);
}
