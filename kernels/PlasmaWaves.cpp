#include "kernels/PlasmaWaves.h"

#include <cmath>

#include "kernels/TruncatedWave.h"

namespace {

constexpr Wave SIN = Wave::sine;
constexpr Wave COS = Wave::cosine;
constexpr int COLUMNS = PlasmaWaves::LAST_COLUMN + 1;

// The two arguments of one wave for every index, formed exactly as the wave
// is defined (products left to right), then evaluated in one batch.
struct Arguments {
    double a[COLUMNS];
    double b[COLUMNS];
};

template <class First, class Second>
void fillWave(int32_t* out, int count, Wave first, First argumentA, Wave second, Second argumentB, double scale,
              Arguments& scratch)
{
    for (int i = 0; i < count; ++i) {
        scratch.a[i] = argumentA(double(i));
        scratch.b[i] = argumentB(double(i));
    }
    truncatedWaves(first, scratch.a, second, scratch.b, scale, out, count);
}

template <class Argument>
void fillShift(int32_t* out, Argument argument, Arguments& scratch)
{
    for (int i = 0; i < PlasmaWaves::ROWS; ++i)
        scratch.a[i] = argument(double(i));
    truncatedWaves(COS, scratch.a, COS, nullptr, 32, out, PlasmaWaves::ROWS);
}

}   // namespace

PlasmaWaves::PlasmaWaves(double t, bool blueOnly)
{
    // Stretches of the waves over time, each in 0.1..0.5.
    const double k1 = 0.2 * std::cos(0.001 * t) + 0.3;
    const double k2 = 0.2 * std::cos(0.002 * t) + 0.3;
    const double k3 = 0.2 * std::cos(0.003 * t) + 0.3;
    Arguments scratch;

    fillWave(
        rows[2], ROWS, COS, [&](double y) { return t * 0.0001 - y * 0.0002; }, SIN,
        [&](double y) { return t * 0.003 - y * k3 * 0.02; }, 8, scratch);
    fillWave(
        rows[5], ROWS, COS, [&](double y) { return t * 0.0003 - y * 0.003; }, SIN,
        [&](double y) { return t * 0.01 - y * k3 * 0.03; }, 8, scratch);
    fillShift(
        shifts[2], [&](double y) { return y * 0.01 + t * 0.0003; }, scratch);
    fillWave(
        columns[2], COLUMNS, SIN, [&](double x) { return x * k3 * 0.02 + t * 0.003; }, COS,
        [&](double x) { return x * 0.003 + t * 0.0002; }, 8, scratch);
    if (blueOnly)
        return;

    fillWave(
        rows[0], ROWS, SIN, [&](double y) { return y * k1 * 0.08 + t * 0.01; }, COS,
        [&](double y) { return y * 0.001 + t * 0.0003; }, 8, scratch);
    fillWave(
        rows[1], ROWS, COS, [&](double y) { return y * 0.004 + t * 0.0002; }, SIN,
        [&](double y) { return y * k2 * 0.03 + t * 0.02; }, 16, scratch);
    fillWave(
        rows[3], ROWS, SIN, [&](double y) { return (y * k1 + t) * 0.02; }, COS,
        [&](double y) { return y * 0.006 + t * 0.0001; }, 8, scratch);
    fillWave(
        rows[4], ROWS, SIN, [&](double y) { return y * k2 * 0.01 + t * 0.004; }, COS,
        [&](double y) { return y * 0.0004 + t * 0.0002; }, 16, scratch);
    fillShift(
        shifts[0], [&](double y) { return y * 0.004 + t * 0.001; }, scratch);
    fillShift(
        shifts[1], [&](double y) { return y * 0.002 + t * 0.0002; }, scratch);
    fillWave(
        columns[0], COLUMNS, SIN, [&](double x) { return t * 0.01 - x * k1 * 0.08; }, COS,
        [&](double x) { return x * 0.0008 + t * 0.0004; }, 8, scratch);
    fillWave(
        columns[1], COLUMNS, COS, [&](double x) { return t * 0.0003 - x * 0.001; }, SIN,
        [&](double x) { return x * k2 * 0.05 + t * 0.02; }, 16, scratch);
}
