/*
 * Prints the digits into a 20-byte buffer first, then pads them into text with the width cut to
 * 39.
 */
#include "memtrack/AddressText.h"
#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace memtrack {

AddressText::AddressText(const void* address, int width)
{
    char digits[20];
    std::snprintf(digits, sizeof digits, "%08" PRIXPTR, reinterpret_cast<uintptr_t>(address));
    const int maxWidth = static_cast<int>(sizeof text) - 1;
    std::snprintf(text, sizeof text, "%*s", width < maxWidth ? width : maxWidth, digits);
}

}   // namespace memtrack
