/*
 * Maps an allocation type number to its log name through a table in enum order.
 */
#include "memtrack/AllocationUnit.h"

namespace memtrack {

const char* allocationTypeName(uint32_t allocationType)
{
    static const char* const names[] = {"Unknown", "new",    "new[]",    "malloc", "calloc",
                                        "realloc", "delete", "delete[]", "free"};
    // Any value past typeFree, such as 9, reads as "Unknown".
    return allocationType < sizeof names / sizeof names[0] ? names[allocationType] : names[0];
}

}   // namespace memtrack
