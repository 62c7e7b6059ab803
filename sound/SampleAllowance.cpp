#include "sound/SampleAllowance.h"

#include <mikmod.h>

namespace {

// Kilobytes the driver reports free for samples. Any non-zero figure makes
// the library measure the samples before it loads them; this one (about
// 4 GB) stays within the library's 32-bit byte count, and the measures it
// is told keep its total at 0.
constexpr ULONG measuringKilobytes = 4000000;
// Bytes allowed on top of twice a module's size: the library pads each
// sample it holds by a few dozen bytes.
constexpr size_t paddingAllowance = 64 * 1024;

size_t allowed = 0;
size_t measured = 0;
bool refused = false;

ULONG reportSpace(int)
{
    return measuringKilobytes;
}

// Adds the sample's bytes to the measure, and tells the library it takes
// none: a total past the space reported would make the library halve its
// samples until they fit, which for lengths near 4 GB takes for ever.
ULONG measureSample(int type, SAMPLE* sample)
{
    measured += drv_nos.RealSampleLength(type, sample);
    return 0;
}

SWORD loadWithinAllowance(struct SAMPLOAD* sample, int type)
{
    if (measured > allowed) {
        refused = true;
        MikMod_errno = MMERR_SAMPLE_TOO_BIG;
        return -1;
    }
    return drv_nos.SampleLoad(sample, type);
}

MDRIVER makeDriver()
{
    MDRIVER driver = drv_nos;
    driver.next = nullptr;
    driver.FreeSampleSpace = reportSpace;
    driver.RealSampleLength = measureSample;
    driver.SampleLoad = loadWithinAllowance;
    return driver;
}

}   // namespace

MDRIVER* silentDriverWithSampleAllowance()
{
    static MDRIVER driver = makeDriver();
    return &driver;
}

void allowSampleBytes(size_t bytes)
{
    allowed = bytes;
    measured = 0;
    refused = false;
}

size_t measuredSampleBytes()
{
    return measured;
}

bool samplesRefused()
{
    return refused;
}

size_t sampleAllowanceFor(size_t moduleBytes)
{
    return moduleBytes > (static_cast<size_t>(-1) - paddingAllowance) / 2 ? static_cast<size_t>(-1)
                                                                          : 2 * moduleBytes + paddingAllowance;
}
