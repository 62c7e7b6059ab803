#pragma once
#include <cstdint>

// Truncated wave values computed fast yet exactly as the C library's sin and
// cos give them in double precision.
//
// A polynomial sine and cosine answer within 1e-11 of the true values
// for arguments up to 1e6 (the library is within one unit in the last place).
// Where the polynomial's value lies more than a margin of 1e-9 from every
// integer, both computations truncate to the same integer; the few values that
// lie closer, and larger or non-finite arguments, are recomputed with the
// library.

enum class Wave { sine, cosine };

// out[i] = trunc((first(a[i]) x second(b[i]) + 1) x scale) for i < count, or
// trunc((first(a[i]) + 1) x scale) when b is null. scale is a power of two
// up to 32, so every result lies in 0..2 x scale; an infinite or NaN argument
// gives 0.
void truncatedWaves(Wave first, const double* a, Wave second, const double* b, double scale, int32_t* out, int count);

// A wave's argument that moves by one step from index to index: index i
// stands for start + i x step, taken in exact arithmetic.
struct SteadyArgument {
    double start;
    double step;
};

// The clear truncations of truncatedWaves for arguments that move steadily,
// each sine and cosine turned on from the last instead of computed anew:
// clear[i] = trunc((first(a_i) x second(b_i) + 1) x scale), or
// trunc((first(a_i) + 1) x scale) when b is null, where a_i and b_i are the
// arguments the caller evaluates for index i; or -1 where the library must
// decide (the caller then computes that value as truncatedWaves does).
//
// Valid where every a_i and b_i lies within 1e-10 of its steady model: the
// turned values are within 1e-12 of the model's true ones, so a value is off
// by less than 32 x 2 x 1.02e-10 = 6.6e-9, well inside the margin of 1e-7
// that sends values near an integer to the library (about one value in a
// million). scale as for truncatedWaves; the turned values' bound holds for
// counts up to 1024.
void steadyWaves(Wave first, SteadyArgument a, Wave second, const SteadyArgument* b, double scale, int32_t* clear,
                 int count);
