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
