#include "memtrack/BlockWords.h"
#include "memtrack/MemoryTracker.h"
#include <cstdlib>

namespace memtrack {

// Four draws of rand, low byte each, placed in bits 16-23, 24-31, 8-15 and
// 0-7 in draw order.
static uint32_t randomPattern()
{
    const uint32_t bits16 = std::rand() & 0xFF;
    const uint32_t bits24 = std::rand() & 0xFF;
    const uint32_t bits8 = std::rand() & 0xFF;
    const uint32_t bits0 = std::rand() & 0xFF;
    return bits24 << 24 | bits16 << 16 | bits8 << 8 | bits0;
}

void fillUnit(AllocationUnit* unit, uint32_t pattern, uint32_t keep)
{
    if (randomFill)
        pattern = randomPattern();
    if (fillOnRelease && keep < unit->reportedSize) {
        fillPattern(static_cast<unsigned char*>(unit->reportedAddress) + keep, unit->reportedSize - keep, pattern);
    }
    writeGuards(unit);
}

}   // namespace memtrack
