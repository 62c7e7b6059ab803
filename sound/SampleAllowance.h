#pragma once
#include <cstddef>

struct MDRIVER;

// The library allocates every sample of a module at its declared length
// before it reads the data, so a module of a few hundred bytes could make it
// take and fill gigabytes. The driver here is the library's silent driver
// with one check added: before any sample memory is allocated, the samples
// of a module must fit the allowance set for it; otherwise loading fails
// with the library's MMERR_SAMPLE_TOO_BIG.
//
// The library measures every sample of a module (the driver's sample
// lengths, in bytes as it will hold them) before it loads the first one;
// the driver adds those measures up and refuses the first load when the sum
// passes the allowance. The library itself is told the samples take nothing,
// so that it never shrinks them to fit a space of its own reckoning.

// The driver to register with the library in place of its silent driver.
MDRIVER* silentDriverWithSampleAllowance();

// Sets the bytes the samples of the module loaded next may take together,
// and forgets the sum measured for the one before.
void allowSampleBytes(size_t bytes);

// The sample bytes the last module loaded measured, as far as they were
// measured, and whether its samples were refused.
size_t measuredSampleBytes();
bool samplesRefused();

// The allowance for a module of `moduleBytes`: samples are stored in it at
// one or two bytes a frame and held as 16-bit frames, so a module holds at
// most twice its size of sample memory; a little more is allowed for the
// library's padding of each sample.
size_t sampleAllowanceFor(size_t moduleBytes);
